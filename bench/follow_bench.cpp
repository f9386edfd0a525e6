// How soon a change made elsewhere shows in the window's model: another
// program's `vuxactl set zoom`, on the simulated camera, to the model
// holding the new value; with the watch the window runs while it can be
// seen, and with the poll alone (the active interval). Then what the watch
// costs while nothing changes. Prints figures; asserts nothing.
//
//   follow_bench VUXACTL [WRITES]
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "Camera.h"
#include "Poller.h"
#include "Watcher.h"

static double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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

// Milliseconds from each change to the model showing it.
static std::vector<double> follow(Camera& camera, int count,
                                  const std::function<Change(int)>& change) {
    std::vector<double> took;
    for (int i = 0; i < count; ++i) {
        Change made = change(i);
        // From the moment the other program starts: its own run included.
        QElapsedTimer since;
        since.start();
        QProcess other;
        other.start(made.program, made.arguments);
        if (waitFor(camera, 10000, [&] { return camera.number(made.control) == made.value; }))
            took.push_back(since.nsecsElapsed() / 1e6);
        other.waitForFinished();
        waitFor(camera, 50, [] { return false; });
    }
    std::sort(took.begin(), took.end());
    return took;
}

static void report(const char* what, const std::vector<double>& took, int writes) {
    if (took.empty()) return (void)printf("%-38s none of %d arrived\n", what, writes);
    printf("%-38s median %.1f ms, fastest %.1f ms, slowest %.1f ms (%zu of %d)\n", what,
           took[took.size() / 2], took.front(), took.back(), took.size(), writes);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: follow_bench VUXACTL [WRITES]\n");
        return 2;
    }
    QString vuxactl = QString::fromLocal8Bit(argv[1]);
    int writes = argc > 2 ? atoi(argv[2]) : 20;
    QTemporaryDir dir;
    qputenv("VUXA_SIMULATOR", QFile::encodeName(dir.filePath("camera.json")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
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
    printf("a change made elsewhere to the model showing it, %d of each (simulated camera):\n",
           writes);
    {
        Poller poller(camera);
        poller.start();
        report("  vuxactl set, the poll alone:", follow(camera, writes, set), writes);
        report("  a preset applied, the poll alone:", follow(camera, writes, apply), writes);
        poller.cancel();
    }
    Watcher watcher(camera);
    watcher.setShown(true);
    waitFor(camera, 300, [] { return false; });
    report("  vuxactl set, with the watch:", follow(camera, writes, set), writes);
    report("  a preset applied, with the watch:", follow(camera, writes, apply), writes);

    // Idle: the watch waits in the kernel; nothing runs.
    int seconds = 10;
    double before = cpuSeconds(RUSAGE_SELF) + cpuSeconds(RUSAGE_CHILDREN);
    waitFor(camera, seconds * 1000, [] { return false; });
    double after = cpuSeconds(RUSAGE_SELF) + cpuSeconds(RUSAGE_CHILDREN);
    int fds = int(QDir("/proc/self/fd").entryList(QDir::System | QDir::NoDotAndDotDot).size());
    printf("idle with the watch for %d s: %.3f s CPU (this process), %d descriptors open\n",
           seconds, after - before, fds);
    return 0;
}
