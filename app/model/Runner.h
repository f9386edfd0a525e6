// The runner that starts the tool and the preset script one at a time,
// each run addressed to the camera it is for.
#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QQueue>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "ToolFailure.h"
#include "Tools.h"

class Runner : public QObject {
    Q_OBJECT
  public:
    struct Output {
        bool ok = false;
        QString out;
        QString err;
        bool stopped = false;  // ended by the watchdog
        // The program could not be started (missing, not executable), or
        // it crashed: the tool itself failed, whatever the camera does.
        bool broken = false;
        // Standard error without the tool's and the script's prefixes
        // ("ERROR: vuxactl: ..." from the script loses both).
        QString reason() const;
        // What went wrong, by the tool's code where it gave one; a run the
        // watchdog ended is a camera that did not answer.
        ToolFailure failure() const;
    };
    using Callback = std::function<void(const Output&)>;

    explicit Runner(Tools tools, QObject* parent = nullptr);
    // Ends what it started: each child's whole process group.
    ~Runner() override;

    const Tools& tools() const { return tools_; }

    // Queues one run addressed to `camera` (VUXA_CAMERA, which vuxactl and,
    // through it, the preset script obey; empty: none named); `done` is
    // called on this thread once the child has finished, unless `context`
    // is gone by then. Runs never overlap and start in submission order.
    void run(Tool tool, const QStringList& arguments, const QString& camera, QObject* context,
             Callback done);
    // A run that names no camera.
    void run(Tool tool, const QStringList& arguments, QObject* context, Callback done);

    // What every run of the tools gets: the tools' places, the camera it is
    // addressed to (VUXA_CAMERA; empty: none named), failures by their code.
    QProcessEnvironment environment(const QString& camera) const;

    // How long a child may run before it is asked to terminate.
    void setWatchdog(int milliseconds) { watchdogMs_ = milliseconds; }

  private:
    struct Job {
        QString program;
        QStringList arguments;
        QProcessEnvironment environment;
        QPointer<QObject> context;
        Callback done;
    };

    void startNext();
    void finish(const Output& output);
    void signalGroup(int signal);
    void onWatchdog();

    Tools tools_;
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
    QByteArray out_, err_;  // what the current child printed so far
};
