#include "VideoDevices.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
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

// PipeWire's provider (1.4) keeps listing a node after it went: where a
// picture from PipeWire failed, the providers list afresh.
void relistDevices() {
    GstDeviceMonitor* monitor = deviceMonitor();
    gst_device_monitor_stop(monitor);
    gst_device_monitor_start(monitor);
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

void chooseMediaBackend() {
    if (qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) return;
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/multimedia/libffmpegmediaplugin.so");
    if (QFileInfo::exists(plugin)) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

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

// The device is held by another program: V4L2's EBUSY, as GStreamer's
// sources report it.
static bool isBusy(GstMessage* message) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    bool busy = g_error_matches(error, GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_BUSY);
    g_clear_error(&error);
    return busy;
}

// GStreamer 1.22's V4L2 buffer pool keeps a duplicate of the device's
// descriptor, and after the device went away mid-stream the pool is never
// freed (a gone driver takes no buffers back): the process would hold each
// unplugged camera until it quits. Such a descriptor is pointed at /dev/null
// instead: the device is let go, and the number stays taken, so that a late
// close by GStreamer closes nothing of anyone else's.
static void releaseGoneNode(const QString& node) {
    if (v4l2Name(node).isEmpty()) return;
    const QByteArray gone = QFile::encodeName(node) + " (deleted)";
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return;
    while (dirent* entry = readdir(fds)) {
        char target[PATH_MAX];
        ssize_t n = readlinkat(dirfd(fds), entry->d_name, target, sizeof target);
        if (n != gone.size() || memcmp(target, gone.constData(), n) != 0) continue;
        int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (null < 0) break;
        dup3(null, atoi(entry->d_name), O_CLOEXEC);
        close(null);
    }
    closedir(fds);
}

struct VideoCapture::Pipeline {
    GstElement* pipeline = nullptr;
};

// Longer than any frame interval a camera uses, and than a start takes to
// bring the first frame.
constexpr int STALL_MS = 5000;

VideoCapture::VideoCapture(QVideoSink* sink, QObject* parent) : QObject(parent), sink_(sink) {
    stalled_.setSingleShot(true);
    stalled_.setInterval(STALL_MS);
    connect(&stalled_, &QTimer::timeout, this, [this] {
        if (!pipeline_) return;
        busy_ = false;
        if (shared_) relistDevices();
        emit failed();
    });
}

VideoCapture::~VideoCapture() {
    stop();
}

// On GStreamer's streaming thread: one frame, copied, handed to the sink on
// the capture's thread.
static GstFlowReturn newSample(GstAppSink* appsink, gpointer data) {
    auto* self = static_cast<VideoCapture*>(data);
    GstSample* sample = gst_app_sink_pull_sample(appsink);
    if (!sample) return GST_FLOW_OK;
    GstStructure* caps = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
    int width = 0, height = 0;
    gst_structure_get_int(caps, "width", &width);
    gst_structure_get_int(caps, "height", &height);
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (width > 0 && height > 0 && buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        QVideoFrame frame(
            QVideoFrameFormat(QSize(width, height), QVideoFrameFormat::Format_BGRX8888));
        size_t row = static_cast<size_t>(width) * 4;
        if (map.size >= row * static_cast<size_t>(height) && frame.map(QVideoFrame::WriteOnly)) {
            for (int y = 0; y < height; y++)
                memcpy(frame.bits(0) + y * frame.bytesPerLine(0), map.data + y * row, row);
            frame.unmap();
            // `self` as the context: a call that arrives after it is gone is dropped.
            QMetaObject::invokeMethod(
                self, [self, frame] { self->deliver(frame); }, Qt::QueuedConnection);
        }
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

void VideoCapture::deliver(const QVideoFrame& frame) {
    if (!pipeline_) return;
    delivered_ = true;
    stalled_.start();
    sink_->setVideoFrame(frame);
}

// The source's picture, converted, playing into `self`; null when it does
// not start, with `busy` set when another program holds the device. Takes
// the (floating) source.
static GstElement* play(GstElement* source, VideoCapture* self, bool& busy) {
    if (!source) return nullptr;
    GError* error = nullptr;
    // The camera's raw picture, converted; the sink keeps only the newest frame.
    GstElement* rest = gst_parse_bin_from_description(
        "videoconvert ! video/x-raw,format=BGRx ! "
        "appsink name=frames max-buffers=2 drop=true sync=false",
        TRUE, &error);
    if (!rest) {
        g_clear_error(&error);
        gst_object_unref(source);
        return nullptr;
    }
    GstElement* pipeline = gst_pipeline_new("vuxa.preview");
    gst_bin_add_many(GST_BIN(pipeline), source, rest, nullptr);
    GstElement* frames = gst_bin_get_by_name(GST_BIN(rest), "frames");
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = newSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(frames), &callbacks, self, nullptr);
    gst_object_unref(frames);
    if (gst_element_link(source, rest) &&
        gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE)
        return pipeline;
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
    while (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        busy = busy || isBusy(message);
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return nullptr;
}

bool VideoCapture::start(const QString& node) {
    stop();
    // Through PipeWire where the session offers the camera, so that other
    // programs keep taking its picture; else from the device itself.
    GstDevice* shared = nullptr;
    GstDevice* direct = nullptr;
    walkDevices([&](GstDevice* d) {
        GstDevice*& slot = sharedThroughPipeWire(d) ? shared : direct;
        if (!slot && nodeOf(d) == node) slot = GST_DEVICE(gst_object_ref(d));
        return false;
    });
    bool busy = false;
    GstElement* pipeline = nullptr;
    bool fromPipeWire = false;
    for (GstDevice* device : {shared, direct}) {
        if (!device) continue;
        if (!pipeline) {
            pipeline = play(gst_device_create_element(device, nullptr), this, busy);
            fromPipeWire = pipeline && device == shared;
        }
        gst_object_unref(device);
    }
    if (shared && !fromPipeWire) relistDevices();
    // Listed by nothing (no udev to set it up): the node itself.
    if (!shared && !direct && videoNode(node)) {
        GstElement* source = gst_element_factory_make("v4l2src", nullptr);
        if (source) g_object_set(source, "device", qUtf8Printable(node), nullptr);
        pipeline = play(source, this, busy);
    }
    busy_ = busy && !pipeline;
    if (!pipeline) return false;
    shared_ = fromPipeWire;
    delivered_ = false;
    stalled_.start();
    pipeline_ = new Pipeline{pipeline};
    node_ = node;
    // Errors arrive on the bus, from the streaming threads: reported here.
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
    gst_bus_set_sync_handler(
        bus,
        [](GstBus*, GstMessage* message, gpointer data) {
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
                auto* self = static_cast<VideoCapture*>(data);
                bool busy = isBusy(message);
                QMetaObject::invokeMethod(
                    self,
                    [self, busy] {
                        if (!self->pipeline_) return;
                        self->busy_ = busy;
                        if (self->shared_) relistDevices();
                        emit self->failed();
                    },
                    Qt::QueuedConnection);
            }
            return GST_BUS_PASS;
        },
        this, nullptr);
    gst_object_unref(bus);
    return true;
}

void VideoCapture::stop() {
    stalled_.stop();
    if (!pipeline_) return;
    // Back to NULL joins the streaming threads: no callback outlives this.
    gst_element_set_state(pipeline_->pipeline, GST_STATE_NULL);
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline_->pipeline));
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline_->pipeline);
    delete pipeline_;
    pipeline_ = nullptr;
    // The driver may remove the node a moment after the picture stopped.
    releaseGoneNode(node_);
    QTimer::singleShot(1000, qApp, [node = node_] { releaseGoneNode(node); });
}

}  // namespace platform
