#include "VideoDevices.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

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
// descriptor, and after the device went away mid-stream (or its streaming
// stop failed) the pool is never freed: the process would hold the camera
// until it quits. Such a descriptor is pointed at /dev/null instead: the
// device is let go, and the number stays taken, so that a late close by
// GStreamer closes nothing of anyone else's. `present`: the node is still
// there, and nothing of this process uses it any more.
static void releaseNode(const QString& node, bool present = false) {
    if (v4l2Name(node).isEmpty()) return;
    const QByteArray gone = QFile::encodeName(node) + " (deleted)", here = QFile::encodeName(node);
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return;
    while (dirent* entry = readdir(fds)) {
        char target[PATH_MAX];
        ssize_t n = readlinkat(dirfd(fds), entry->d_name, target, sizeof target);
        const QByteArray& held = present ? here : gone;
        if (n != held.size() || memcmp(target, held.constData(), n) != 0) continue;
        int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (null < 0) break;
        dup3(null, atoi(entry->d_name), O_CLOEXEC);
        close(null);
    }
    closedir(fds);
}

// What the streaming threads and the state changes' threads reach a
// capture by. Cleared under its lock when the capture lets go, so that
// nothing arrives at a capture that is gone; the pipeline a start brought
// up waits here until the capture takes it (or a stop tears it down).
struct VideoCapture::Pipeline {
    std::mutex lock;
    VideoCapture* to = nullptr;
    GstElement* playing = nullptr;
    bool busy = false;
    bool fromPipeWire = false;
};

namespace {

// State changes under way on their own threads; the application's end
// waits for them a moment, so that none runs on into its teardown, and
// leaves behind one stuck in its driver.
std::mutex flightLock;
std::condition_variable flightDone;
int inFlight = 0;

void awaitStateChanges() {
    std::unique_lock<std::mutex> hold(flightLock);
    flightDone.wait_for(hold, std::chrono::milliseconds(2000), [] { return inFlight == 0; });
}

template <typename Work>
void offThread(Work work) {
    static const bool awaited = [] {
        qAddPostRoutine(awaitStateChanges);
        return true;
    }();
    (void)awaited;
    {
        std::lock_guard<std::mutex> hold(flightLock);
        ++inFlight;
    }
    std::thread([work = std::move(work)]() mutable {
        work();
        std::lock_guard<std::mutex> hold(flightLock);
        --inFlight;
        flightDone.notify_all();
    }).detach();
}

// How long a video device may take to let go before it counts as stuck.
constexpr int STUCK_S = 5;

// The nodes captures of this process use (or are starting on), on the GUI
// thread: what is left on any other once its pipeline went was left behind.
QHash<QString, int>& nodesInUse() {
    static QHash<QString, int> nodes;
    return nodes;
}

void useNode(const QString& node, int by) {
    if ((nodesInUse()[node] += by) <= 0) nodesInUse().remove(node);
}

// To NULL and freed, off the GUI thread: a device stuck in its driver (as
// in VIDIOC_STREAMOFF on a frozen USB link) holds that thread alone, and is
// said once. Once it let go, and a moment later (the driver may remove the
// node a moment after the picture stopped), what GStreamer left on the node
// is let go of, unless a capture uses the node again by then.
void tearDown(GstElement* pipeline, const QString& node) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    offThread([pipeline, node, finished] {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        releaseNode(node);
        finished->store(true);
    });
    auto* watch = new QTimer(qApp);
    watch->setInterval(1000);
    QObject::connect(
        watch, &QTimer::timeout, watch, [watch, node, finished, seconds = 0]() mutable {
            if (*finished) {
                if (!nodesInUse().contains(node)) releaseNode(node, QFileInfo::exists(node));
                watch->deleteLater();
                return;
            }
            static bool said = false;
            if (++seconds == STUCK_S && !std::exchange(said, true))
                qWarning(
                    "The video device %s does not let go of the preview (its driver is stuck); "
                    "it is left behind on a thread of its own",
                    qUtf8Printable(node));
        });
    watch->start();
}

}  // namespace

// Longer than any frame interval a camera uses, and than a start takes to
// bring the first frame.
constexpr int STALL_MS = 5000;

VideoCapture::VideoCapture(QVideoSink* sink, QObject* parent) : QObject(parent), sink_(sink) {
    stalled_.setSingleShot(true);
    stalled_.setInterval(STALL_MS);
    connect(&stalled_, &QTimer::timeout, this, [this] {
        if (!running_) return;
        busy_ = false;
        if (shared_) relistDevices();
        emit failed();
    });
}

VideoCapture::~VideoCapture() {
    stop();
}

using Relay = std::shared_ptr<VideoCapture::Pipeline>;

// On GStreamer's streaming thread: one frame, copied, handed to the sink on
// the capture's thread.
static GstFlowReturn newSample(GstAppSink* appsink, gpointer data) {
    const Relay& relay = *static_cast<Relay*>(data);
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
            // The capture as the context: a call that arrives after it is
            // gone is dropped.
            std::lock_guard<std::mutex> hold(relay->lock);
            if (VideoCapture* to = relay->to)
                QMetaObject::invokeMethod(
                    to, [to, frame] { to->deliver(frame); }, Qt::QueuedConnection);
        }
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

void VideoCapture::deliver(const QVideoFrame& frame) {
    if (!running_) return;
    delivered_ = true;
    stalled_.start();
    sink_->setVideoFrame(frame);
}

// The source's picture, converted, into the capture `relay` reaches; not
// started. Null when it cannot be built. Takes the (floating) source.
static GstElement* build(GstElement* source, const Relay& relay) {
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
    gst_app_sink_set_callbacks(GST_APP_SINK(frames), &callbacks, new Relay(relay),
                               [](gpointer data) { delete static_cast<Relay*>(data); });
    gst_object_unref(frames);
    if (gst_element_link(source, rest)) return pipeline;
    gst_object_unref(pipeline);
    return nullptr;
}

// On a thread of its own: the first of `candidates` that plays (the rest
// freed), with `busy` set when one failed because another program holds
// the device. The devices are opened here, never on the GUI thread.
static GstElement* playFirst(const std::vector<GstElement*>& candidates, bool& busy, int& won) {
    GstElement* playing = nullptr;
    for (size_t i = 0; i < candidates.size(); ++i) {
        GstElement* pipeline = candidates[i];
        if (!playing &&
            gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
            playing = pipeline;
            won = int(i);
            continue;
        }
        GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
        while (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
            busy = busy || isBusy(message);
            gst_message_unref(message);
        }
        gst_object_unref(bus);
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
    return playing;
}

// Errors arrive on the bus, from the streaming threads: reported to the
// capture the relay reaches.
static void reportErrors(GstElement* pipeline, const Relay& relay) {
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
    gst_bus_set_sync_handler(
        bus,
        [](GstBus*, GstMessage* message, gpointer data) {
            if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR) return GST_BUS_PASS;
            const Relay& relay = *static_cast<Relay*>(data);
            bool busy = isBusy(message);
            std::lock_guard<std::mutex> hold(relay->lock);
            if (VideoCapture* to = relay->to)
                QMetaObject::invokeMethod(to, std::bind(&VideoCapture::fail, to, busy),
                                          Qt::QueuedConnection);
            return GST_BUS_PASS;
        },
        new Relay(relay), [](gpointer data) { delete static_cast<Relay*>(data); });
    gst_object_unref(bus);
}

void VideoCapture::fail(bool busy) {
    if (!running_) return;
    busy_ = busy;
    if (shared_) relistDevices();
    emit failed();
}

void VideoCapture::start(const QString& node, std::function<void(bool)> done) {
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
    auto relay = std::make_shared<Pipeline>();
    relay->to = this;
    std::vector<GstElement*> candidates;
    int sharedAt = -1;
    for (GstDevice* device : {shared, direct}) {
        if (!device) continue;
        if (GstElement* p = build(gst_device_create_element(device, nullptr), relay)) {
            if (device == shared) sharedAt = int(candidates.size());
            candidates.push_back(p);
        }
        gst_object_unref(device);
    }
    // Listed by nothing (no udev to set it up): the node itself.
    if (!shared && !direct && videoNode(node)) {
        GstElement* source = gst_element_factory_make("v4l2src", nullptr);
        if (source) g_object_set(source, "device", qUtf8Printable(node), nullptr);
        if (GstElement* p = build(source, relay)) candidates.push_back(p);
    }
    current_ = relay;
    node_ = node;
    useNode(node_, 1);
    done_ = std::move(done);
    bool viaPipeWire = shared != nullptr;
    offThread([relay, candidates, sharedAt, viaPipeWire] {
        bool busy = false;
        int won = -1;
        GstElement* playing = playFirst(candidates, busy, won);
        if (playing) reportErrors(playing, relay);
        GstElement* unwanted = nullptr;
        {
            std::lock_guard<std::mutex> hold(relay->lock);
            relay->busy = busy && !playing;
            relay->fromPipeWire = playing && won == sharedAt;
            if (relay->to) {
                relay->playing = playing;
                VideoCapture* to = relay->to;
                QMetaObject::invokeMethod(
                    to, [to, relay, viaPipeWire] { to->startEnded(relay, viaPipeWire); },
                    Qt::QueuedConnection);
            } else {
                unwanted = playing;  // stopped meanwhile
            }
        }
        if (unwanted) {
            gst_element_set_state(unwanted, GST_STATE_NULL);
            gst_object_unref(unwanted);
        }
    });
}

void VideoCapture::startEnded(const std::shared_ptr<Pipeline>& relay, bool viaPipeWire) {
    if (relay != current_) return;  // a stop took what it brought up
    bool playing = false;
    {
        std::lock_guard<std::mutex> hold(relay->lock);
        playing = relay->playing != nullptr;
        busy_ = relay->busy;
        shared_ = relay->fromPipeWire;
    }
    if (viaPipeWire && !shared_) relistDevices();
    if (!playing) {
        current_.reset();
        useNode(node_, -1);
    }
    running_ = playing;
    delivered_ = false;
    if (playing) stalled_.start();
    if (auto done = std::exchange(done_, {})) done(playing);
}

void VideoCapture::stop() {
    stalled_.stop();
    running_ = false;
    done_ = {};
    Relay relay = std::exchange(current_, {});
    if (!relay) return;
    useNode(node_, -1);
    GstElement* playing = nullptr;
    {
        std::lock_guard<std::mutex> hold(relay->lock);
        relay->to = nullptr;  // nothing more reaches this capture
        playing = std::exchange(relay->playing, nullptr);
    }
    if (playing) tearDown(playing, node_);
}

}  // namespace platform
