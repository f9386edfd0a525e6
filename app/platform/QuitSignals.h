// The signals that end a session's programs (SIGTERM when the session's
// scope stops or the user logs out, SIGINT, SIGHUP) handled as the user's
// own Quit: the handler only writes a byte, and `quit` runs in the event
// loop, where everything Quit does may be done.
//
// A quit that a signal asked for has a time limit: whatever keeps it from
// finishing (a device that no longer answers, a stuck video pipeline) must
// not hold the session's end, so past the limit the process says so on
// standard error and ends with status 1.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

class QuitSignals : public QObject {
    Q_OBJECT
  public:
    static constexpr int LIMIT_SECONDS = 20;

    // One per process; `quit` runs once per signal that arrives. The limit
    // runs from the first signal to the end of the process.
    explicit QuitSignals(std::function<void()> quit, QObject* parent = nullptr,
                         int limitSeconds = LIMIT_SECONDS);
    ~QuitSignals() override;

    // Whether the signals are being caught (a socket pair could be made).
    bool caught() const { return notifier_ != nullptr; }

  private:
    std::function<void()> quit_;
    QSocketNotifier* notifier_ = nullptr;
};
