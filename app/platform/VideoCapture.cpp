#include "VideoCapture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "VideoDevices.h"
#include "capture/CaptureWire.h"

extern char** environ;

namespace platform {

namespace {

using capture::Kind;
using capture::Message;

// How long a capture may take to end once stopped before it counts as stuck
// (in its driver, as in VIDIOC_STREAMOFF on a frozen USB link).
constexpr int STUCK_S = 5;
// Longer than any frame interval a camera uses, and than a start takes to
// bring the first frame.
constexpr int STALL_MS = 5000;

// Capture processes not yet ended; the application's end waits for them a
// moment, so that the device is let go before it has gone.
std::mutex livingLock;
std::condition_variable livingDone;
int living = 0;

void awaitCaptures() {
    std::unique_lock<std::mutex> hold(livingLock);
    livingDone.wait_for(hold, std::chrono::milliseconds(2000), [] { return living == 0; });
}

// One capture process's end, heard on a thread of its own. It is reaped
// only under the lock after `ended` is set, so that a late kill can never
// reach another process given the same number.
struct Reaped {
    std::mutex lock;
    bool ended = false;
};

void reap(pid_t pid, const std::shared_ptr<Reaped>& reaped) {
    static const bool awaited = [] {
        qAddPostRoutine(awaitCaptures);
        return true;
    }();
    (void)awaited;
    {
        std::lock_guard<std::mutex> hold(livingLock);
        ++living;
    }
    std::thread([pid, reaped] {
        siginfo_t info;
        while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        {
            std::lock_guard<std::mutex> hold(reaped->lock);
            reaped->ended = true;
            waitpid(pid, nullptr, 0);
        }
        std::lock_guard<std::mutex> hold(livingLock);
        --living;
        livingDone.notify_all();
    }).detach();
}

// The window's end of a capture's socket, closed once nothing uses it.
struct Wire {
    int fd = -1;
    ~Wire() {
        if (fd >= 0) close(fd);
    }
};

// A pool of frames as the window maps it, unmapped once no image shows a
// frame of it.
struct Pool {
    const uint8_t* base = nullptr;
    size_t count = 0, bytes = 0;  // slots, and bytes in each
    uint32_t generation = 0;
    ~Pool() {
        if (base) munmap(const_cast<uint8_t*>(base), count * bytes);
    }
};

void giveBack(const Wire& wire, int32_t slot, uint32_t generation) {
    Message release{Kind::release, slot};
    release.generation = generation;
    send(wire.fd, &release, sizeof release, MSG_DONTWAIT | MSG_NOSIGNAL);
}

// A slot an image shows: given back to its capture, if that still runs,
// once the image goes (on whichever thread lets go of it last).
struct HeldSlot {
    std::shared_ptr<const Pool> pool;
    std::weak_ptr<const Wire> wire;
    int32_t slot;

    static void release(void* info) {
        auto* held = static_cast<HeldSlot*>(info);
        if (std::shared_ptr<const Wire> wire = held->wire.lock())
            giveBack(*wire, held->slot, held->pool->generation);
        delete held;
    }
};

}  // namespace

void VideoFrames::show(QImage frame) {
    current_ = std::move(frame);
    emit changed();
}

void VideoFrames::showWithin(QSize box) {
    if (box == box_) return;
    box_ = box;
    emit boxChanged();
}

void VideoFrames::clear() {
    if (current_.isNull()) return;
    current_ = QImage();
    emit changed();
}

// The process, the window's end of its socket, and the frames' pool.
struct VideoCapture::Process {
    pid_t pid = -1;
    std::shared_ptr<const Wire> wire;
    std::unique_ptr<QSocketNotifier> notifier;
    std::shared_ptr<Reaped> reaped = std::make_shared<Reaped>();
    std::shared_ptr<const Pool> pool;

    ~Process() {
        // Perhaps from within its own signal: no longer watching the socket
        // before it closes, and freed later.
        if (notifier) {
            notifier->setEnabled(false);
            notifier.release()->deleteLater();
        }
    }
};

QString VideoCapture::program() {
    if (qEnvironmentVariableIsSet("VUXA_CAPTURE")) return qEnvironmentVariable("VUXA_CAPTURE");
    QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/vuxa-capture");
    if (QFileInfo(beside).isExecutable()) return beside;
    return QStringLiteral(VUXA_CAPTURE_BUILT);
}

// The capture program on `sources`, its socket on descriptor 3, with
// the signals as a fresh process has them.
static std::unique_ptr<VideoCapture::Process> spawn(const std::vector<QStringList>& sources,
                                                    QString& why) {
    const QByteArray path = QFile::encodeName(VideoCapture::program());
    std::vector<QByteArray> words{path};
    for (const QStringList& source : sources) {
        if (words.size() > 1) words.push_back("--");
        for (const QString& word : source) words.push_back(word.toUtf8());
    }
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (QByteArray& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) < 0) {
        why = QString::fromLocal8Bit(strerror(errno));
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], capture::WIRE_FD);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, reset;
    sigemptyset(&none);
    sigemptyset(&reset);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD, SIGUSR1, SIGUSR2})
        sigaddset(&reset, sig);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &reset);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    int failed = posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(pair[1]);
    if (failed) {
        close(pair[0]);
        why = QString::fromLocal8Bit(strerror(failed));
        return nullptr;
    }
    auto process = std::make_unique<VideoCapture::Process>();
    process->pid = pid;
    auto wire = std::make_shared<Wire>();
    wire->fd = pair[0];
    process->wire = std::move(wire);
    reap(pid, process->reaped);
    return process;
}

VideoCapture::VideoCapture(VideoFrames* frames, QObject* parent)
    : QObject(parent), frames_(frames) {
    connect(frames_, &VideoFrames::boxChanged, this, &VideoCapture::sendBox);
    stalled_.setSingleShot(true);
    stalled_.setInterval(STALL_MS);
    connect(&stalled_, &QTimer::timeout, this, [this] { fail(false); });
}

VideoCapture::~VideoCapture() {
    stop();
}

void VideoCapture::start(const QString& node, std::function<void(bool)> done) {
    stop();
    quint64 start = ++starts_;
    node_ = node;
    done_ = std::move(done);
    VideoSources sources = videoSources(node);
    sharedSource_ = sources.shared;
    offeredShared_ = sources.offeredShared;
    QString why;
    if (!sources.sources.empty()) process_ = spawn(sources.sources, why);
    if (!process_) {
        if (!why.isEmpty())
            qWarning("Cannot start the preview's capture program %s: %s", qUtf8Printable(program()),
                     qUtf8Printable(why));
        // As a start that failed: heard in a later turn of the event loop.
        QMetaObject::invokeMethod(
            this,
            [this, start] {
                if (start == starts_) started(false, false, -1);
            },
            Qt::QueuedConnection);
        return;
    }
    process_->notifier =
        std::make_unique<QSocketNotifier>(process_->wire->fd, QSocketNotifier::Read);
    connect(process_->notifier.get(), &QSocketNotifier::activated, this, &VideoCapture::read);
}

// Only to a capture that plays: one that ends before it reads what it was
// sent resets the socket, and what it said last is lost.
void VideoCapture::sendBox() {
    if (!process_ || !running_) return;
    QSize box = frames_->shownWithin();
    Message within{Kind::shownWithin};
    within.width = std::max(box.width(), 0);
    within.height = std::max(box.height(), 0);
    send(process_->wire->fd, &within, sizeof within, MSG_DONTWAIT | MSG_NOSIGNAL);
}

// Everything the capture process said since the last read, without waiting.
void VideoCapture::read() {
    while (process_) {
        Message message;
        iovec part{&message, sizeof message};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        msghdr header{};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        ssize_t n = recvmsg(process_->wire->fd, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n < 0 && errno == EINTR) continue;
        int attached = -1;
        for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
                memcpy(&attached, CMSG_DATA(c), sizeof attached);
        if (n <= 0) {
            // The process ended (or its socket failed): as a start that
            // failed, or a running picture that did. Its socket says so
            // for good: no longer listened to.
            process_->notifier->setEnabled(false);
            if (running_) return fail(false);
            return started(false, false, -1);
        }
        if (n != sizeof message) {
            if (attached >= 0) close(attached);
            continue;
        }
        switch (message.kind) {
            case Kind::playing:
                started(true, false, message.slot);
                break;
            case Kind::cannotStart:
                started(false, message.busy != 0, -1);
                break;
            case Kind::failed:
                fail(message.busy != 0);
                break;
            case Kind::pool: {
                process_->pool.reset();
                constexpr uint64_t most = uint64_t(1) << 30;  // 8K frames fit several times
                void* mapped = MAP_FAILED;
                if (attached >= 0 && message.slot > 0 && message.bytes > 0 &&
                    uint64_t(message.slot) * message.bytes <= most)
                    mapped = mmap(nullptr, size_t(message.slot) * message.bytes, PROT_READ,
                                  MAP_SHARED, attached, 0);
                if (mapped != MAP_FAILED) {
                    auto pool = std::make_shared<Pool>();
                    pool->base = static_cast<const uint8_t*>(mapped);
                    pool->count = size_t(message.slot);
                    pool->bytes = message.bytes;
                    pool->generation = message.generation;
                    process_->pool = std::move(pool);
                }
                break;
            }
            case Kind::frame: {
                const Pool* pool = process_->pool.get();
                size_t row = size_t(std::max(message.width, 0)) * 4;
                bool fits = pool && message.generation == pool->generation && message.slot >= 0 &&
                            size_t(message.slot) < pool->count && message.width > 0 &&
                            message.height > 0 && message.stride > 0 &&
                            size_t(message.stride) >= row && message.stride % 4 == 0 &&
                            size_t(message.stride) * size_t(message.height) <= pool->bytes;
                if (!fits || !running_) {
                    giveBack(*process_->wire, message.slot, message.generation);
                    break;
                }
                // Shown where it lies; the slot goes back once the image goes.
                auto* held = new HeldSlot{process_->pool, process_->wire, message.slot};
                QImage frame(pool->base + size_t(message.slot) * pool->bytes, message.width,
                             message.height, message.stride, QImage::Format_RGB32,
                             HeldSlot::release, held);
                delivered_ = true;
                stalled_.start();
                frames_->show(std::move(frame));
                break;
            }
            case Kind::release:
            case Kind::shownWithin:
                break;
        }
        if (attached >= 0) close(attached);
    }
}

void VideoCapture::started(bool playing, bool busy, int source) {
    if (running_) return;
    auto done = std::exchange(done_, {});
    busy_ = busy;
    shared_ = playing && source == sharedSource_;
    if (offeredShared_ && !shared_) relistVideoDevices();
    if (!playing) stop();
    running_ = playing;
    delivered_ = false;
    if (playing) {
        stalled_.start();
        sendBox();
    }
    if (done) done(playing);
}

void VideoCapture::fail(bool busy) {
    if (!running_) return;
    busy_ = busy;
    if (shared_) relistVideoDevices();
    emit failed();
}

void VideoCapture::stop() {
    stalled_.stop();
    running_ = false;
    done_ = {};
    std::unique_ptr<Process> process = std::move(process_);
    if (!process) return;
    pid_t pid = process->pid;
    std::shared_ptr<Reaped> reaped = process->reaped;
    // Its socket closed, the process lets go of the device and ends.
    process.reset();
    QTimer::singleShot(STUCK_S * 1000, qApp, [pid, reaped, node = node_] {
        std::lock_guard<std::mutex> hold(reaped->lock);
        if (reaped->ended) return;
        static bool said = false;
        if (!std::exchange(said, true))
            qWarning(
                "The video device %s does not let go of the preview (its driver is stuck); "
                "its capture is ended and left to end when the driver lets it",
                qUtf8Printable(node));
        kill(pid, SIGKILL);
    });
}

}  // namespace platform
