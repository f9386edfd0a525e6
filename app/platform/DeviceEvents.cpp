#include "DeviceEvents.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <libudev.h>

#include <cstring>

DeviceEvents::DeviceEvents(QObject* parent) : QObject(parent) {
    udev_ = udev_new();
    if (udev_) monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor_ &&
        (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "video4linux", nullptr) < 0 ||
         udev_monitor_filter_add_match_subsystem_devtype(monitor_, "usb", "usb_device") < 0 ||
         udev_monitor_enable_receiving(monitor_) < 0)) {
        udev_monitor_unref(monitor_);
        monitor_ = nullptr;
    }
    if (monitor_) {
        notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &DeviceEvents::readDevices);
    } else {
        qInfo("Device events are not available: plugging a camera in is noticed later");
    }
    // Only the login manager's own signal counts: the connection matches the
    // sender against the name's owner. Without a system bus (a container, a
    // build machine) no D-Bus thread is started for nothing.
    if (qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS") &&
        !QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket")))
        return;
    QDBusConnection::systemBus().connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(prepareForSleep(bool)));
}

DeviceEvents::~DeviceEvents() {
    delete notifier_;
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
}

// The USB device a device path lies under, by its kernel name ("1-4.2"): a
// video node's path passes through its camera's.
static QString portOf(const char* devpath) {
    static const QRegularExpression usbDevice(QStringLiteral("^\\d+-[\\d.]+$"));
    const QStringList parts = QString::fromUtf8(devpath).split(QLatin1Char('/'));
    for (auto part = parts.crbegin(); part != parts.crend(); ++part)
        if (usbDevice.match(*part).hasMatch()) return *part;
    return {};
}

void DeviceEvents::readDevices() {
    bool changed = false;
    QStringList gone;
    // The socket does not block: every event queued is read now.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        const char* action = udev_device_get_action(device);
        if (action && !strcmp(action, "add")) changed = true;
        if (action && !strcmp(action, "remove")) {
            changed = true;
            QString port = portOf(udev_device_get_devpath(device));
            if (!port.isEmpty() && !gone.contains(port)) gone << port;
        }
        udev_device_unref(device);
    }
    if (changed) emit devicesChanged(gone);
}

void DeviceEvents::prepareForSleep(bool sleeping) {
    if (!sleeping) emit woke();
}
