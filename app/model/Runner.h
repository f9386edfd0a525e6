// Where the tool, the preset script and the presets live, and the runner
// that starts them one at a time.
#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QQueue>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "Values.h"

struct Tools {
    QString vuxactl;
    QString script;       // empty when none was found
    QString presets;      // absolute path of the presets directory
    bool keypad = false;  // the presets are the shortcut keypad's own

    // Reads the environment and the file system once; never fails.
    static Tools resolve();
};

class Runner : public QObject {
    Q_OBJECT
  public:
    struct Output {
        bool ok = false;
        QString out;
        QString err;
        bool stopped = false;  // ended by the watchdog
        // Standard error without the tool's and the script's prefixes
        // ("ERROR: vuxactl: ..." from the script loses both).
        QString reason() const;
    };
    using Callback = std::function<void(const Output&)>;

    explicit Runner(Tools tools, QObject* parent = nullptr);
    // Ends what it started: each child's whole process group.
    ~Runner() override;

    const Tools& tools() const { return tools_; }

    // Queues one run; `done` is called on this thread once the child has
    // finished, unless `context` is gone by then. Runs never overlap and
    // start in submission order.
    void run(Tool tool, const QStringList& arguments, QObject* context, Callback done);

    // How long a child may run before it is asked to terminate.
    void setWatchdog(int milliseconds) { watchdogMs_ = milliseconds; }

    // The camera that runs queued from now on address (VUXA_CAMERA, which
    // vuxactl and, through it, the preset script obey); empty: none named.
    void setCamera(const QString& id) { camera_ = id; }
    const QString& camera() const { return camera_; }

  private:
    struct Job {
        QString program;
        QStringList arguments;
        QProcessEnvironment environment;
        QPointer<QObject> context;
        Callback done;
    };

    void startNext();
    void finish(Output output);
    void signalGroup(int signal);
    void onWatchdog();

    Tools tools_;
    QString camera_;
    QQueue<Job> queue_;
    QProcess* current_ = nullptr;
    Job job_;
    QTimer watchdog_;
    // Room for a camera that stops answering: through V4L2 each request
    // waits the driver's five seconds, and one queued behind another
    // program's waits for that one's too.
    int watchdogMs_ = 20000;
    enum class Stage { running, terminating, killed };
    Stage stage_ = Stage::running;
};
