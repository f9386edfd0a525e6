// The camera's own changes as they happen, while the window can be seen:
// one long-lived `vuxactl watch --json` beside the runner (not through its
// one-at-a-time queue and watchdog), restarted with back-off when it ends,
// stopped while the window is hidden and while the camera is away. Each
// line updates that control at once; the poll stays the source of truth.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QTimer>

class Camera;

class Watcher : public QObject {
    Q_OBJECT
  public:
    explicit Watcher(Camera& camera, QObject* parent = nullptr);
    ~Watcher() override;

    // Whether the window can be seen (shown and not minimised).
    void setShown(bool shown);
    bool running() const { return process_ != nullptr; }

  signals:
    void runningChanged();

  private:
    void update();
    void begin();
    void end();
    void readLines();
    void ended();

    Camera& camera_;
    QProcess* process_ = nullptr;
    QString watching_;  // the camera the running watch is for
    QByteArray partial_, errors_;
    bool shown_ = false;
    bool unable_ = false;  // the tool said it cannot watch this camera
    QTimer retry_;
    int backoff_ = 0;
    QElapsedTimer ran_;
};
