// Plug, unplug and wake as the system tells them: the kernel's device events
// through udev (video devices and whole USB devices, after udev has set them
// up), and the login manager's sleep signal on the system bus. Where udev is
// not running (a container, a minimal install) its events never come: the
// USB devices and video nodes are then looked at every few seconds instead.
// With the simulated camera (VUXA_SIMULATOR), its state file stands in: a
// camera it says is unplugged, or plugged back, is a device event too.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <optional>

class QFileSystemWatcher;
class QSocketNotifier;
struct udev;
struct udev_monitor;

class DeviceEvents : public QObject {
    Q_OBJECT
  public:
    explicit DeviceEvents(QObject* parent = nullptr);
    ~DeviceEvents() override;

    // Whether udev passes the kernel's device events on; without it they
    // are found by looking.
    bool watchingDevices() const { return watching_; }

  signals:
    // A video or USB device came or went; `gonePorts` are the USB ports
    // ("1-4.2", as vuxactl names them) of those that went, so that a camera
    // back before anyone looked still counts as having been away. The events
    // of one plug (the USB device, then its video nodes) come as one.
    void devicesChanged(const QStringList& gonePorts);
    void woke();  // the machine came back from sleep

  private slots:
    void prepareForSleep(bool sleeping);

  private:
    void readDevices();
    void settle();
    void look();
    void watchSimulated(const QString& path);
    void readSimulated();

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    bool watching_ = false;
    // Events are passed on once they have been quiet for a moment and no
    // part of a plug is still awaited (or has been for too long).
    QTimer quiet_;
    bool changed_ = false;
    QStringList gone_;
    QSet<QString> arriving_;                   // USB ports whose video nodes are still to come
    QHash<QString, QSet<QString>> announced_;  // the video nodes udev passed on, by port
    QSet<QString> leaving_;                    // USB ports whose video nodes went before the device
    QElapsedTimer awaiting_;
    // Without udev: what was attached at the last look.
    QTimer looking_;
    QHash<QString, QString> seen_;
    // The simulated camera's state file, and the ports it said were plugged.
    QString simulated_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer simulatedRead_;
    std::optional<QSet<QString>> simulatedPlugged_;  // none until the file is first read
};
