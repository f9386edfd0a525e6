// The signals that end a session's programs (SIGTERM when the session's
// scope stops or the user logs out, SIGINT, SIGHUP) handled as the user's
// own Quit: the handler only writes a byte, and `quit` runs in the event
// loop, where everything Quit does may be done.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

class QuitSignals : public QObject {
    Q_OBJECT
  public:
    // One per process; `quit` runs once per signal that arrives.
    explicit QuitSignals(std::function<void()> quit, QObject* parent = nullptr);
    ~QuitSignals() override;

    // Whether the signals are being caught (a socket pair could be made).
    bool caught() const { return notifier_ != nullptr; }

  private:
    std::function<void()> quit_;
    QSocketNotifier* notifier_ = nullptr;
};
