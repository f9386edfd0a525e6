// Plug, unplug and wake as the system tells them: the kernel's device events
// through udev (video devices and whole USB devices, after udev has set them
// up), and the login manager's sleep signal on the system bus. Nothing here
// polls; without udev or a system bus the matching signal never comes.
#pragma once

#include <QObject>

class QSocketNotifier;
struct udev;
struct udev_monitor;

class DeviceEvents : public QObject {
    Q_OBJECT
  public:
    explicit DeviceEvents(QObject* parent = nullptr);
    ~DeviceEvents() override;

    // Whether device events can arrive (udev answered).
    bool watchingDevices() const { return monitor_ != nullptr; }

  signals:
    // A video or USB device came or went; `gonePorts` are the USB ports
    // ("1-4.2", as vuxactl names them) of those that went, so that a camera
    // back before anyone looked still counts as having been away.
    void devicesChanged(const QStringList& gonePorts);
    void woke();  // the machine came back from sleep

  private slots:
    void prepareForSleep(bool sleeping);

  private:
    void readDevices();

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
};
