// How soon a change made elsewhere shows in the window's model: another
// program's `vuxactl set zoom`, a preset applied through the preset script,
// and the camera moving its exposure time under its automatic mode, to the
// model holding the new value; with the watch the window runs while it can be
// seen, and with the poll alone (the active interval). Then what the window
// and the watch's own process cost per minute while nothing changes. Prints
// figures; asserts nothing.
//
//   follow_bench [--driver] VUXACTL [WRITES]
//
// --driver: inside the test machine (tests/vm/boot.sh, as root), the
// simulated camera on its USB wire and the kernel's own uvcvideo between
// them; the watch then hears the driver's control events.
#include <sys/utsname.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Camera.h"
#include "Poller.h"
#include "Watcher.h"
#include "process.h"
#include "wired_camera.h"

using testing_support::process_use;
using testing_support::ProcessUse;

static std::string kernelRelease() {
    utsname names{};
    uname(&names);
    return names.release;
}

// Runs the event loop until `done`, checked whenever the model changes, or
// `milliseconds` have passed.
static bool waitFor(Camera& camera, int milliseconds, const std::function<bool()>& done) {
    if (done()) return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    auto check = [&] {
        if (done()) loop.quit();
    };
    QObject::connect(&camera, &Camera::controlsChanged, &loop, check);
    QObject::connect(&camera, &Camera::statusChanged, &loop, check);
    QObject::connect(&camera, &Camera::refreshed, &loop, check);
    limit.start(milliseconds);
    loop.exec();
    return done();
}

// One change another program makes: the command, and the value of the
// control it leaves.
struct Change {
    QString program;
    QStringList arguments;
    QString control;
    qint64 value;
};

// Milliseconds from each change to the model showing it; `runs`: how long
// the other program itself ran, each.
static std::vector<double> follow(Camera& camera, int count,
                                  const std::function<Change(int)>& change,
                                  std::vector<double>* runs = nullptr) {
    std::vector<double> took;
    for (int i = 0; i < count; ++i) {
        Change made = change(i);
        // A value the model shows already would arrive at once: not timed.
        if (camera.number(made.control) == made.value) continue;
        // From the moment the other program starts: its own run included.
        QElapsedTimer since;
        since.start();
        QProcess other;
        other.start(made.program, made.arguments);
        if (waitFor(camera, 10000, [&] { return camera.number(made.control) == made.value; }))
            took.push_back(since.nsecsElapsed() / 1e6);
        other.waitForFinished();
        if (runs) runs->push_back(since.nsecsElapsed() / 1e6);
        waitFor(camera, 50, [] { return false; });
    }
    std::sort(took.begin(), took.end());
    if (runs) std::sort(runs->begin(), runs->end());
    return took;
}

// How often the camera moves a value by itself.
constexpr int MOVE_MS = 500;

static double nowMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Milliseconds from each move the camera makes by itself (due at each
// multiple of MOVE_MS) to the model showing it: from the first move since
// the model last changed, so that a poll that missed moves counts from the
// oldest it missed.
static std::vector<double> followMoves(Camera& camera, int count) {
    std::vector<double> took;
    double since = nowMs();
    for (int i = 0; i < count; ++i) {
        std::optional<qint64> shown = camera.number("exposure");
        if (!waitFor(camera, 10000, [&] { return camera.number("exposure") != shown; })) continue;
        double now = nowMs();
        double due = (std::floor(since / MOVE_MS) + 1) * MOVE_MS;
        if (now >= due) took.push_back(now - due);
        since = now;
    }
    std::sort(took.begin(), took.end());
    return took;
}

static void report(const char* what, const std::vector<double>& took, int writes) {
    if (took.empty()) return (void)printf("%-42s none of %d arrived\n", what, writes);
    printf("%-42s median %.1f ms, fastest %.1f ms, slowest %.1f ms (%zu of %d)\n", what,
           took[took.size() / 2], took.front(), took.back(), took.size(), writes);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bool driver = argc > 1 && strcmp(argv[1], "--driver") == 0;
    if (argc < 2 + driver) {
        fprintf(stderr, "usage: follow_bench [--driver] VUXACTL [WRITES]\n");
        return 2;
    }
    QString vuxactl = QString::fromLocal8Bit(argv[1 + driver]);
    int writes = argc > 2 + driver ? atoi(argv[2 + driver]) : 20;
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    // The camera moves its exposure time under aperture priority, as its
    // automatic mode would, until the idle part.
    sim::json state = sim::default_state();
    state["auto_moves_ms"] = MOVE_MS;
    std::unique_ptr<WiredCamera> wired;
    std::string path = QFile::encodeName(dir.filePath("camera.json")).toStdString(), error;
    if (driver) {
        qunsetenv("VUXA_SIMULATOR");
        qunsetenv("VUXA_BACKEND");
        wired = std::make_unique<WiredCamera>(state);
    } else {
        qputenv("VUXA_SIMULATOR", QByteArray::fromStdString(path));
        sim::save_state(path, state, error);
    }
    auto still = [](sim::json& s) {
        s["auto_moves_ms"] = 0;
        return true;
    };
    auto stopMoving = [&] {
        if (wired)
            wired->sim().edit([&](sim::json& s) { still(s); });
        else
            sim::update_state(path, still, error);
    };
    Camera camera({vuxactl, {}, dir.filePath("presets")});
    camera.refresh();
    waitFor(camera, 20000,
            [&] { return camera.status().kind == Camera::Status::connected && camera.isIdle(); });

    // Another program's `vuxactl set`, and a shortcut keypad's preset through
    // the preset script (lens and focus).
    auto set = [&](int i) {
        qint64 zoom = 110 + (i % 2) * 100;
        return Change{vuxactl, {"set", "zoom", QString::number(zoom)}, "zoom", zoom};
    };
    QDir().mkpath(dir.filePath("presets"));
    for (auto [name, lens] : {std::pair{"Near", 300}, std::pair{"Far", 500}}) {
        QFile preset(dir.filePath("presets/") + name + ".env");
        preset.open(QIODevice::WriteOnly);
        preset.write(QString("LENS=%1\nFOCUS=120\n").arg(lens).toUtf8());
    }
    qputenv("VUXACTL", vuxactl.toLocal8Bit());
    qputenv("VUXA_PRESETS", QFile::encodeName(dir.filePath("presets")));
    auto apply = [&](int i) {
        bool near = i % 2 == 0;
        return Change{
            PRESET_SCRIPT, {"apply", near ? "Near" : "Far", "af"}, "lens", near ? 300 : 500};
    };
    printf(
        "a change made elsewhere to the model showing it, %d of each (%s):\n", writes,
        driver ? ("the kernel's uvcvideo, Linux " + kernelRelease()).c_str() : "simulated camera");
    {
        Poller poller(camera);
        poller.start();
        report("  vuxactl set, the poll alone:", follow(camera, writes, set), writes);
        report("  a preset applied, the poll alone:", follow(camera, writes, apply), writes);
        report("  the camera's own move, the poll alone:", followMoves(camera, writes), writes);
        poller.cancel();
    }
    Watcher watcher(camera);
    watcher.setShown(true);
    waitFor(camera, 300, [] { return false; });
    std::vector<double> setRuns, applyRuns;
    report("  vuxactl set, with the watch:", follow(camera, writes, set, &setRuns), writes);
    report("  a preset applied, with the watch:", follow(camera, writes, apply, &applyRuns),
           writes);
    // Through the test machine's emulated processor the other program's own
    // start takes most of it.
    report("  (vuxactl set's own run, start to end:)", setRuns, writes);
    report("  (the preset script's own run:)", applyRuns, writes);
    report("  the camera's own move, with the watch:", followMoves(camera, writes), writes);
    stopMoving();

    // Idle: the watch waits in the kernel; nothing runs. Its cost per
    // minute, in this process and in the watch's own.
    std::vector<int> watches = testing_support::children_named("vuxactl", "watch");
    int watch = watches.empty() ? 0 : watches.front();
    int seconds = 30;
    ProcessUse self0 = process_use(), watch0 = watch ? process_use(watch) : ProcessUse{};
    waitFor(camera, seconds * 1000, [] { return false; });
    ProcessUse self1 = process_use(), watch1 = watch ? process_use(watch) : ProcessUse{};
    double perMinute = 60.0 / seconds;
    printf("idle with the watch, per minute (over %d s):\n", seconds);
    printf("  this process:   %.1f ms CPU, %.0f wake-ups, %d descriptors open\n",
           1000 * (self1.cpu - self0.cpu) * perMinute, (self1.wakeups - self0.wakeups) * perMinute,
           self1.descriptors);
    if (!watch) {
        printf("  the watch:      not running\n");
        return 0;
    }
    printf("  the watch:      %.1f ms CPU, %.0f wake-ups, %d descriptors open\n",
           1000 * (watch1.cpu - watch0.cpu) * perMinute,
           (watch1.wakeups - watch0.wakeups) * perMinute, watch1.descriptors);
    return 0;
}
