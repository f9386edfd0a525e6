// The window's polling: the camera is read again and again, more often
// while the application is the active one. The keeper never polls.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class Camera;

class Poller : public QObject {
    Q_OBJECT
  public:
    // Intervals in milliseconds; tests shorten them.
    struct Timing {
        int active = 1500;
        int inactive = 6000;
    };

    explicit Poller(Camera& camera, QObject* parent = nullptr);

    void setTiming(Timing timing) { timing_ = timing; }
    // Whether the application is the active one; the app installs the probe.
    void setActiveProbe(std::function<bool()> probe) { isActive_ = std::move(probe); }

    // Keeps refreshing until `cancel`.
    void start();
    void cancel();
    bool running() const { return running_; }

  private:
    void cycle(quint64 generation);

    Camera& camera_;
    QTimer timer_;
    quint64 generation_ = 0;  // a cancelled loop's late callbacks see a stale number
    bool running_ = false;
    Timing timing_;
    std::function<bool()> isActive_ = [] { return true; };
};
