// vuxa-capture: the preview's picture, taken in a process of its own.
//
//   vuxa-capture FACTORY [PROPERTY=VALUE ...] [-- FACTORY ...]
//
// Each group names a video source element; the first that plays is kept.
// Its frames, converted to the window's 32-bit RGB at the size it shows them
// (Converter.h), go to the window through the socket on descriptor 3
// (CaptureWire.h). A device that goes away mid-stream leaves GStreamer's
// objects (and their descriptors) behind for good: here they go with the
// process. It ends when the window closes its end.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "CaptureWire.h"
#include "Converter.h"

namespace {

using capture::Kind;
using capture::Message;

constexpr int SLOTS = 3;

bool send(const Message& message, int fd = -1, int flags = 0) {
    iovec part{const_cast<Message*>(&message), sizeof message};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (fd >= 0) {
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        cmsghdr* attached = CMSG_FIRSTHDR(&header);
        attached->cmsg_level = SOL_SOCKET;
        attached->cmsg_type = SCM_RIGHTS;
        attached->cmsg_len = CMSG_LEN(sizeof(int));
        memcpy(CMSG_DATA(attached), &fd, sizeof fd);
    }
    return sendmsg(capture::WIRE_FD, &header, MSG_NOSIGNAL | flags) == sizeof message;
}

// The shared memory frames are written to, and which slots the window holds.
struct Pool {
    std::mutex lock;
    uint8_t* base = nullptr;
    size_t bytes = 0;  // per slot
    uint32_t generation = 0;
    bool held[SLOTS] = {};

    // A pool for frames of `need` bytes, made anew when they no longer fit,
    // or fill less than a quarter of a slot (the pane was made smaller).
    bool fit(size_t need) {
        if (base && need <= bytes && need > bytes / 4) return true;
        if (base) munmap(base, bytes * SLOTS);
        base = nullptr;
        int fd = memfd_create("vuxa-frames", MFD_CLOEXEC);
        if (fd < 0) return false;
        void* mapped = MAP_FAILED;
        if (ftruncate(fd, off_t(need * SLOTS)) == 0)
            mapped = mmap(nullptr, need * SLOTS, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        Message announced{Kind::pool};
        announced.slot = SLOTS;
        announced.bytes = need;
        announced.generation = ++generation;
        bool told = mapped != MAP_FAILED && send(announced, fd);
        close(fd);
        if (!told) {
            if (mapped != MAP_FAILED) munmap(mapped, need * SLOTS);
            return false;
        }
        base = static_cast<uint8_t*>(mapped);
        bytes = need;
        for (bool& h : held) h = false;
        return true;
    }

    void release(const Message& message) {
        std::lock_guard<std::mutex> hold(lock);
        if (message.generation == generation && message.slot >= 0 && message.slot < SLOTS)
            held[message.slot] = false;
    }
};

Pool pool;

// The device is held by another program: V4L2's EBUSY, as GStreamer's
// sources report it.
bool isBusy(GstMessage* message) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    bool busy = g_error_matches(error, GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_BUSY);
    g_clear_error(&error);
    return busy;
}

// The box the window shows frames within, width << 32 | height.
std::atomic<uint64_t> shownWithin{0};

// On the streaming thread: the frame converted into a free slot, and its
// slot to the window. With every slot held (the window is behind) the frame
// is dropped.
GstFlowReturn newSample(GstAppSink* appsink, gpointer) {
    static capture::Converter converter;  // this thread's alone
    GstSample* sample = gst_app_sink_pull_sample(appsink);
    if (!sample) return GST_FLOW_OK;
    uint64_t box = shownWithin.load();
    int slot = -1;
    uint8_t* into = nullptr;
    uint32_t generation = 0;
    if (converter.prepare(gst_sample_get_caps(sample), int(box >> 32), int(box & 0xffffffff))) {
        std::lock_guard<std::mutex> hold(pool.lock);
        if (pool.fit(converter.bytes()))
            for (int i = 0; i < SLOTS && slot < 0; i++)
                if (!pool.held[i]) slot = i;
        if (slot >= 0) {
            pool.held[slot] = true;  // being written
            into = pool.base + size_t(slot) * pool.bytes;
            generation = pool.generation;
        }
    }
    if (slot >= 0) {
        Message frame{Kind::frame,        slot,      converter.width(), converter.height(),
                      converter.stride(), generation};
        bool sent =
            converter.convert(gst_sample_get_buffer(sample), into) && send(frame, -1, MSG_DONTWAIT);
        if (!sent) pool.release(frame);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// The source `group` names, with its properties set; null when the factory
// is none or not a video source.
GstElement* source(const std::vector<std::string>& group) {
    GstElementFactory* factory = gst_element_factory_find(group[0].c_str());
    if (!factory) return nullptr;
    const char* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    GstElement* element = klass && strstr(klass, "Source") && strstr(klass, "Video")
                              ? gst_element_factory_create(factory, nullptr)
                              : nullptr;
    gst_object_unref(factory);
    if (!element) return nullptr;
    for (size_t i = 1; i < group.size(); i++) {
        size_t is = group[i].find('=');
        if (is == std::string::npos ||
            !g_object_class_find_property(G_OBJECT_GET_CLASS(element),
                                          group[i].substr(0, is).c_str()))
            continue;
        gst_util_set_object_arg(G_OBJECT(element), group[i].substr(0, is).c_str(),
                                group[i].c_str() + is + 1);
    }
    return element;
}

// The source's picture into the wire; not started. Null when it cannot be
// built.
GstElement* build(GstElement* from) {
    if (!from) return nullptr;
    GstElement* frames = gst_element_factory_make("appsink", "frames");
    if (!frames) {
        gst_object_unref(from);
        return nullptr;
    }
    // Any raw picture the converter takes; the sink keeps only the newest.
    GstCaps* raw = gst_caps_from_string(GST_VIDEO_CAPS_MAKE(GST_VIDEO_FORMATS_ALL));
    g_object_set(frames, "caps", raw, "max-buffers", 2, "drop", TRUE, "sync", FALSE, nullptr);
    gst_caps_unref(raw);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = newSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(frames), &callbacks, nullptr, nullptr);
    GstElement* pipeline = gst_pipeline_new("vuxa.preview");
    gst_bin_add_many(GST_BIN(pipeline), from, frames, nullptr);
    if (gst_element_link(from, frames)) return pipeline;
    gst_object_unref(pipeline);
    return nullptr;
}

// The first group's pipeline that plays, its index in `won`; `busy` when one
// failed because another program holds the device.
GstElement* playFirst(const std::vector<std::vector<std::string>>& groups, bool& busy, int& won) {
    for (size_t i = 0; i < groups.size(); i++) {
        GstElement* pipeline = build(source(groups[i]));
        if (!pipeline) continue;
        if (gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
            won = int(i);
            return pipeline;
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
    return nullptr;
}

// Errors arrive on the bus from the streaming threads: said to the window,
// once.
void reportErrors(GstElement* pipeline) {
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
    gst_bus_set_sync_handler(
        bus,
        [](GstBus*, GstMessage* message, gpointer) {
            static std::once_flag said;
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
                std::call_once(said, [message] {
                    Message failed{Kind::failed};
                    failed.busy = isBusy(message);
                    send(failed);
                });
            return GST_BUS_PASS;
        },
        nullptr, nullptr);
    gst_object_unref(bus);
}

// The window's messages until it closes its end (or goes).
void serve() {
    pollfd wire{capture::WIRE_FD, POLLIN, 0};
    for (;;) {
        if (poll(&wire, 1, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        Message message;
        ssize_t n = recv(capture::WIRE_FD, &message, sizeof message, 0);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return;
        if (n != sizeof message) continue;
        if (message.kind == Kind::release) pool.release(message);
        if (message.kind == Kind::shownWithin)
            shownWithin =
                uint64_t(std::max(message.width, 0)) << 32 | uint32_t(std::max(message.height, 0));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing of the window's but the wire.
    close_range(capture::WIRE_FD + 1, ~0U, 0);
    signal(SIGPIPE, SIG_IGN);
    std::vector<std::vector<std::string>> groups;
    for (int i = 1; i < argc; i++) {
        if (groups.empty() || strcmp(argv[i], "--") == 0) groups.emplace_back();
        if (strcmp(argv[i], "--") != 0) groups.back().push_back(argv[i]);
    }
    std::erase_if(groups, [](const auto& group) { return group.empty(); });
    if (groups.empty() || fcntl(capture::WIRE_FD, F_GETFD) < 0) {
        fprintf(stderr,
                "usage: vuxa-capture FACTORY [PROPERTY=VALUE ...] [-- FACTORY ...]\n"
                "(started by Vuxa Control, with its socket on descriptor 3)\n");
        return 2;
    }
    gst_init(nullptr, nullptr);
    bool busy = false;
    int won = -1;
    GstElement* playing = playFirst(groups, busy, won);
    if (!playing) {
        Message refused{Kind::cannotStart};
        refused.busy = busy;
        send(refused);
        _exit(1);
    }
    reportErrors(playing);
    send(Message{Kind::playing, won});
    serve();
    // A device stuck in its driver may hold this here; the window has moved on.
    gst_element_set_state(playing, GST_STATE_NULL);
    // GStreamer's objects need no freeing: the process ends with them.
    _exit(0);
}
