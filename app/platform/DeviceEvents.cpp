#include "DeviceEvents.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <libudev.h>

#include <cstring>
#include <optional>

// Quiet long enough for what one plug brings to come as one. A plugged
// camera is awaited longer, until udev has passed on every video node the
// driver made of it (its capture and metadata nodes, one after the other).
constexpr int QUIET_MS = 100;
// A USB camera's driver makes its video nodes well within this (it asks
// the camera about every control first); a camera no driver takes makes
// none, and is passed on after it.
constexpr int AWAIT_MS = 3000;
// Without udev: how often the attached devices are looked at.
constexpr int LOOK_MS = 3000;
// A simulated camera's state file is a few kilobytes; one larger is not read.
constexpr qint64 SIMULATED_MAX = qint64(1) << 20;

static const QRegularExpression& usbDeviceName() {
    static const QRegularExpression name(QStringLiteral("^\\d+-[\\d.]+$"));
    return name;
}

// The USB device a device path lies under, by its kernel name ("1-4.2"): a
// video node's path passes through its camera's.
static QString portOf(const QString& devpath) {
    const QStringList parts = devpath.split(QLatin1Char('/'));
    for (auto part = parts.crbegin(); part != parts.crend(); ++part)
        if (usbDeviceName().match(*part).hasMatch()) return *part;
    return {};
}

// Whether a USB device has a video interface: a driver will make video
// nodes of it.
static bool hasVideoInterface(udev_device* device) {
    if (const char* interfaces = udev_device_get_property_value(device, "ID_USB_INTERFACES"))
        return strstr(interfaces, ":0e01") != nullptr;
    const QString path = QString::fromUtf8(udev_device_get_syspath(device));
    for (const QFileInfo& entry : QDir(path).entryInfoList({QStringLiteral("*:*")}, QDir::Dirs)) {
        QFile klass(entry.filePath() + QStringLiteral("/bInterfaceClass"));
        if (klass.open(QIODevice::ReadOnly) && klass.readAll().trimmed() == "0e") return true;
    }
    return false;
}

// The video nodes the driver has made of the USB device at `port` ("video0").
static QSet<QString> videoNodesOf(const QString& port) {
    QSet<QString> nodes;
    const QString device = QStringLiteral("/sys/bus/usb/devices/") + port;
    for (const QString& interface :
         QDir(device).entryList({port + QStringLiteral(":*")}, QDir::Dirs))
        for (const QString& node :
             QDir(device + QLatin1Char('/') + interface + QStringLiteral("/video4linux"))
                 .entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            nodes.insert(node);
    return nodes;
}

// Each USB device by its port, with the number the bus gave it (a new one
// at every plug), and each video node with its port.
static QHash<QString, QString> attachedNow() {
    QHash<QString, QString> now;
    const QString usb = QStringLiteral("/sys/bus/usb/devices");
    for (const QString& name : QDir(usb).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!usbDeviceName().match(name).hasMatch()) continue;
        QFile number(usb + QLatin1Char('/') + name + QStringLiteral("/devnum"));
        if (number.open(QIODevice::ReadOnly)) now.insert(name, number.readAll().trimmed());
    }
    const QString video = QStringLiteral("/sys/class/video4linux");
    for (const QFileInfo& node : QDir(video).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        now.insert(node.fileName(), portOf(node.canonicalFilePath()));
    return now;
}

DeviceEvents::DeviceEvents(QObject* parent) : QObject(parent) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(QUIET_MS);
    connect(&quiet_, &QTimer::timeout, this, &DeviceEvents::settle);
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
        // The monitor hears only what the udev daemon passes on.
        udev_queue* queue = udev_queue_new(udev_);
        watching_ = queue && udev_queue_get_udev_is_active(queue);
        if (queue) udev_queue_unref(queue);
    }
    if (!watching_) {
        qInfo(
            "udev is not running, so no device events come: USB devices are looked at every "
            "%d seconds instead",
            LOOK_MS / 1000);
        seen_ = attachedNow();
        connect(&looking_, &QTimer::timeout, this, &DeviceEvents::look);
        looking_.start(LOOK_MS);
    }
    if (QByteArray simulated = qgetenv("VUXA_SIMULATOR"); !simulated.isEmpty())
        watchSimulated(QFileInfo(QFile::decodeName(simulated)).absoluteFilePath());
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

void DeviceEvents::readDevices() {
    // Events come after all (udev started later): no more looking.
    if (looking_.isActive()) {
        looking_.stop();
        watching_ = true;
    }
    // The socket does not block: every event queued is read now.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        const char* action = udev_device_get_action(device);
        bool added = action && !strcmp(action, "add");
        bool removed = action && !strcmp(action, "remove");
        if (added || removed) {
            changed_ = true;
            const QString port = portOf(QString::fromUtf8(udev_device_get_devpath(device)));
            const char* subsystem = udev_device_get_subsystem(device);
            bool video = subsystem && !strcmp(subsystem, "video4linux");
            if (removed && !port.isEmpty() && !gone_.contains(port)) gone_ << port;
            // A camera comes as its USB device, then its video nodes once
            // the driver has them; it goes the other way round.
            if (!port.isEmpty() && added) {
                if (video) {
                    // Awaited until udev passed on each node the driver made.
                    QSet<QString>& heard = announced_[port];
                    heard.insert(QString::fromUtf8(udev_device_get_sysname(device)));
                    if (videoNodesOf(port).subtract(heard).isEmpty()) arriving_.remove(port);
                } else if (hasVideoInterface(device)) {
                    arriving_.insert(port);
                    announced_.remove(port);
                }
            }
            if (!port.isEmpty() && removed) {
                if (video)
                    leaving_.insert(port);
                else
                    leaving_.remove(port);
            }
        }
        udev_device_unref(device);
    }
    if (!changed_) return;
    if ((!arriving_.isEmpty() || !leaving_.isEmpty()) && !awaiting_.isValid()) awaiting_.start();
    quiet_.start();
}

void DeviceEvents::settle() {
    bool awaited = !arriving_.isEmpty() || !leaving_.isEmpty();
    if (awaited && awaiting_.isValid() && !awaiting_.hasExpired(AWAIT_MS)) {
        quiet_.start();
        return;
    }
    arriving_.clear();
    leaving_.clear();
    announced_.clear();
    awaiting_.invalidate();
    changed_ = false;
    emit devicesChanged(std::exchange(gone_, {}));
}

// A USB device with a video interface whose video nodes are not there yet.
static bool nodesToCome(const QHash<QString, QString>& attached) {
    for (auto entry = attached.cbegin(); entry != attached.cend(); ++entry) {
        const QString& port = entry.key();
        if (!usbDeviceName().match(port).hasMatch()) continue;
        bool video = false;
        const QString path = QStringLiteral("/sys/bus/usb/devices/") + port;
        for (const QString& interface :
             QDir(path).entryList({port + QStringLiteral(":*")}, QDir::Dirs)) {
            QFile klass(path + QLatin1Char('/') + interface + QStringLiteral("/bInterfaceClass"));
            video = video || (klass.open(QIODevice::ReadOnly) && klass.readAll().trimmed() == "0e");
        }
        if (video && !attached.values().contains(port)) return true;
    }
    return false;
}

void DeviceEvents::look() {
    QHash<QString, QString> now = attachedNow();
    if (now == seen_) return;
    // Seen between its USB device and its video nodes: looked at again soon,
    // so that one plug is one change.
    if (nodesToCome(now) && !(awaiting_.isValid() && awaiting_.hasExpired(AWAIT_MS))) {
        if (!awaiting_.isValid()) awaiting_.start();
        QTimer::singleShot(QUIET_MS, this, &DeviceEvents::look);
        return;
    }
    awaiting_.invalidate();
    QStringList gone;
    for (auto was = seen_.cbegin(); was != seen_.cend(); ++was) {
        if (now.value(was.key()) == was.value()) continue;
        // A USB device gone or back with a new number; a video node gone.
        QString port = usbDeviceName().match(was.key()).hasMatch() ? was.key() : was.value();
        if (!port.isEmpty() && !gone.contains(port)) gone << port;
    }
    seen_ = std::move(now);
    emit devicesChanged(gone);
}

// The ports of the cameras a simulated camera's state says are plugged in:
// its "port", else the one the simulated camera gives the N-th ("1-N").
static std::optional<QSet<QString>> pluggedIn(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > SIMULATED_MAX) return std::nullopt;
    QJsonObject state = QJsonDocument::fromJson(file.read(SIMULATED_MAX)).object();
    if (state.isEmpty()) return std::nullopt;  // being written, or not a state at all
    QJsonArray cameras = state.value(QLatin1String("cameras")).toArray();
    if (!state.contains(QLatin1String("cameras"))) cameras.append(state);
    QSet<QString> plugged;
    for (qsizetype i = 0; i < cameras.size(); ++i) {
        QJsonObject camera = cameras.at(i).toObject();
        if (!camera.value(QLatin1String("connected")).toBool(true)) continue;
        QString port = camera.value(QLatin1String("port")).toString();
        plugged.insert(port.isEmpty() ? QStringLiteral("1-%1").arg(i + 1) : port);
    }
    return plugged;
}

// The state file is replaced whole at each write: its folder is watched.
void DeviceEvents::watchSimulated(const QString& path) {
    simulated_ = path;
    simulatedPlugged_ = pluggedIn(path);
    watcher_ = new QFileSystemWatcher({QFileInfo(path).absolutePath()}, this);
    simulatedRead_.setSingleShot(true);
    simulatedRead_.setInterval(20);  // the burst of one write as one
    connect(watcher_, &QFileSystemWatcher::directoryChanged, &simulatedRead_,
            qOverload<>(&QTimer::start));
    connect(&simulatedRead_, &QTimer::timeout, this, &DeviceEvents::readSimulated);
}

void DeviceEvents::readSimulated() {
    std::optional<QSet<QString>> now = pluggedIn(simulated_);
    if (!now || now == simulatedPlugged_) return;
    // The file made (the first run creates it) is no plug: the first look
    // finds what it holds.
    std::optional<QSet<QString>> before = std::exchange(simulatedPlugged_, now);
    if (!before) return;
    QStringList gone;
    for (const QString& port : *before)
        if (!now->contains(port)) gone << port;
    emit devicesChanged(gone);
}

void DeviceEvents::prepareForSleep(bool sleeping) {
    if (!sleeping) emit woke();
}
