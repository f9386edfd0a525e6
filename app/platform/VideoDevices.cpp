#include "VideoDevices.h"

#include <gst/gst.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

void initOnce() {
    static const bool ready = [] {
        gst_init(nullptr, nullptr);
        return true;
    }();
    (void)ready;
}

// A device's node: where V4L2 devices and the simulated camera say it is.
QString nodeOf(GstDevice* device) {
    GstStructure* props = gst_device_get_properties(device);
    if (!props) return {};
    QString node;
    for (const char* key : {"device.path", "api.v4l2.path"})
        if (const char* path = gst_structure_get_string(props, key); path && node.isEmpty())
            node = QString::fromUtf8(path);
    gst_structure_free(props);
    return node;
}

// One monitor for the process, started once and never freed: a monitor
// listens to its providers' buses, and one freed while a provider's thread
// posts a device change would be used after it is gone. Started, the
// providers keep their lists as devices come and go; PipeWire's provider
// (1.4) frees what it probes while not started, its devices still in use.
// It lists the devices of providers that others hide too: PipeWire's hides
// V4L2's while it runs, and a camera PipeWire does not carry is still
// reached directly.
GstDeviceMonitor* deviceMonitor() {
    static GstDeviceMonitor* const monitor = [] {
        initOnce();
        GstDeviceMonitor* m = gst_device_monitor_new();
        gst_device_monitor_add_filter(m, "Video/Source", nullptr);
        gst_device_monitor_set_show_all_devices(m, TRUE);
        // Nobody reads its changes off the bus: they would pile up there.
        GstBus* bus = gst_device_monitor_get_bus(m);
        gst_bus_set_sync_handler(
            bus, [](GstBus*, GstMessage*, gpointer) { return GST_BUS_DROP; }, nullptr, nullptr);
        gst_object_unref(bus);
        // Where no provider starts, each look probes them instead.
        gst_device_monitor_start(m);
        return m;
    }();
    return monitor;
}

// Calls `each` for every video source until it returns true; the device
// it stopped at is returned with a reference, else null.
template <typename Each>
GstDevice* walkDevices(Each each) {
    GList* devices = gst_device_monitor_get_devices(deviceMonitor());
    GstDevice* found = nullptr;
    for (GList* d = devices; d && !found; d = d->next)
        if (each(GST_DEVICE(d->data))) found = GST_DEVICE(gst_object_ref(d->data));
    g_list_free_full(devices, gst_object_unref);
    return found;
}

// A camera PipeWire offers: other programs take its picture at the same time.
bool sharedThroughPipeWire(GstDevice* device) {
    return g_strcmp0(G_OBJECT_TYPE_NAME(device), "GstPipeWireDevice") == 0;
}

}  // namespace

QList<VideoDevice> videoDevices() {
    QList<VideoDevice> out;
    walkDevices([&](GstDevice* device) {
        QString node = nodeOf(device);
        if (node.isEmpty()) return false;
        // A camera PipeWire carries is listed by it and by V4L2: once here.
        auto known = std::find_if(out.begin(), out.end(),
                                  [&](const VideoDevice& d) { return d.node == node; });
        bool shared = sharedThroughPipeWire(device);
        if (known == out.end()) known = out.insert(out.end(), {node, {}, true});
        // The name the device itself gives, over the one PipeWire made of it.
        if (known->name.isEmpty() || !shared) {
            gchar* name = gst_device_get_display_name(device);
            known->name = QString::fromUtf8(name ? name : "");
            g_free(name);
        }
        known->shared = known->shared || shared;
        return false;
    });
    return out;
}

bool videoDevicesListed() {
    return QFileInfo::exists(QStringLiteral("/run/udev/control"));
}

// "/dev/videoN", and nothing a path could smuggle in.
static QString v4l2Name(const QString& node) {
    static const QRegularExpression path(QStringLiteral("^/dev/(video\\d+)$"));
    QRegularExpressionMatch match = path.match(node);
    return match.hasMatch() ? match.captured(1) : QString();
}

std::optional<VideoDevice> videoNode(const QString& node) {
    const QString name = v4l2Name(node);
    if (name.isEmpty()) return std::nullopt;
    const QString sys = QStringLiteral("/sys/class/video4linux/") + name;
    // The capture node, not the metadata node the driver makes beside it.
    QFile index(sys + QStringLiteral("/index"));
    if (!index.open(QIODevice::ReadOnly) || index.readAll().trimmed() != "0") return std::nullopt;
    QFile described(sys + QStringLiteral("/name"));
    QString title = described.open(QIODevice::ReadOnly)
                        ? QString::fromUtf8(described.read(256)).trimmed()
                        : QString();
    return VideoDevice{node, title, true, false};
}

// The element's factory and each property its device set (those not at
// their defaults), as text another process can set them from.
static QStringList described(GstElement* element) {
    QStringList out;
    if (!element) return out;
    gst_object_ref_sink(element);
    if (GstElementFactory* factory = gst_element_get_factory(element)) {
        out << QString::fromUtf8(GST_OBJECT_NAME(factory));
        guint count = 0;
        GParamSpec** specs = g_object_class_list_properties(G_OBJECT_GET_CLASS(element), &count);
        for (guint i = 0; i < count; i++) {
            GParamSpec* spec = specs[i];
            if ((spec->flags & G_PARAM_READWRITE) != G_PARAM_READWRITE ||
                (spec->flags & G_PARAM_CONSTRUCT_ONLY) || !strcmp(spec->name, "name") ||
                !strcmp(spec->name, "parent"))
                continue;
            GValue value = G_VALUE_INIT;
            g_value_init(&value, spec->value_type);
            g_object_get_property(G_OBJECT(element), spec->name, &value);
            if (!g_param_value_defaults(spec, &value))
                if (gchar* text = gst_value_serialize(&value)) {
                    out << QString::fromUtf8(spec->name) + '=' + QString::fromUtf8(text);
                    g_free(text);
                }
            g_value_unset(&value);
        }
        g_free(specs);
    }
    gst_object_unref(element);
    return out;
}

VideoSources videoSources(const QString& node) {
    // Through PipeWire where the session offers the camera, so that other
    // programs keep taking its picture; else from the device itself.
    GstDevice* shared = nullptr;
    GstDevice* direct = nullptr;
    walkDevices([&](GstDevice* d) {
        GstDevice*& slot = sharedThroughPipeWire(d) ? shared : direct;
        if (!slot && nodeOf(d) == node) slot = GST_DEVICE(gst_object_ref(d));
        return false;
    });
    VideoSources out;
    for (GstDevice* device : {shared, direct}) {
        if (!device) continue;
        QStringList source = described(gst_device_create_element(device, nullptr));
        if (!source.isEmpty()) {
            if (device == shared) out.shared = int(out.sources.size());
            out.sources.push_back(source);
        }
        gst_object_unref(device);
    }
    out.offeredShared = shared != nullptr;
    // Listed by nothing (no udev to set it up): the node itself.
    if (!shared && !direct && videoNode(node))
        out.sources.push_back({QStringLiteral("v4l2src"), QStringLiteral("device=") + node});
    return out;
}

void relistVideoDevices() {
    GstDeviceMonitor* monitor = deviceMonitor();
    gst_device_monitor_stop(monitor);
    gst_device_monitor_start(monitor);
}

}  // namespace platform
