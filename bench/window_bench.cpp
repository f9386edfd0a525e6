// Time from process start to the first painted window with the simulated
// camera connected, resident memory after a minute (the preview's capture
// process beside it), and the CPU the window, its vuxactl runs and its
// capture take after the paint, with the preview shown or not.
// The window is the application's own, built as the app builds it.
//
//   VUXA_BENCH_START=$(date +%s%N) window_bench [SECONDS] [preview|no-preview]
//
// With VUXA_BENCH_RUNS naming a file that gets a line per vuxactl run (the
// script's wrapper writes it), the runs after the paint are counted too.
// Run alone it takes the vuxactl it was built with and a simulated camera
// of its own. The idle cost is measured from IDLE_AFTER_MS after the paint:
// building the tiles of a large presets folder is start-up, not idle.
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <sys/resource.h>

#include "Camera.h"
#include "ContentView.h"
#include "Languages.h"
#include "Tools.h"
#include "VuxaControlApp.h"
#include "process.h"

static double nowNs() {
    return std::chrono::duration<double, std::nano>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// What the preview's capture processes, alive, have used so far.
static testing_support::ProcessUse capturesUse() {
    testing_support::ProcessUse all;
    for (int pid : testing_support::children_named("vuxa-capture")) {
        testing_support::ProcessUse one = testing_support::process_use(pid);
        all.cpu += one.cpu;
        all.resident_mb += one.resident_mb;
    }
    return all;
}

// This process, the children it has waited for (its vuxactl runs, ended
// captures) and its capture processes still running.
static double cpuSeconds() {
    double total = capturesUse().cpu;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        total += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

static qsizetype runsSoFar() {
    QFile runs(qEnvironmentVariable("VUXA_BENCH_RUNS"));
    return runs.open(QIODevice::ReadOnly) ? runs.readAll().count('\n') : 0;
}

static long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

class FirstPaint : public QObject {
  public:
    FirstPaint(Camera& camera, double start) : camera_(camera), start_(start) {}
    double elapsedMs = -1;
    double cpuAtPaint = 0, wallAtPaint = 0;
    qsizetype runsAtPaint = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (elapsedMs < 0 && event->type() == QEvent::Paint &&
            camera_.status().kind == Camera::Status::connected) {
            elapsedMs = (nowNs() - start_) / 1e6;
            cpuAtPaint = cpuSeconds();
            wallAtPaint = nowNs();
            runsAtPaint = runsSoFar();
        }
        return false;
    }

  private:
    Camera& camera_;
    double start_;
};

constexpr int IDLE_AFTER_MS = 5000;

int main(int argc, char** argv) {
    double start = qEnvironmentVariableIsSet("VUXA_BENCH_START")
                       ? qEnvironmentVariable("VUXA_BENCH_START").toDouble()
                       : nowNs();
    QTemporaryDir own;
    if (qEnvironmentVariableIsEmpty("VUXA_VUXACTL")) qputenv("VUXA_VUXACTL", VUXACTL_PATH);
    if (qEnvironmentVariableIsEmpty("VUXA_SIMULATOR")) {
        qputenv("VUXA_SIMULATOR", QFile::encodeName(own.filePath("camera.json")));
        qputenv("VUXA_PRESETS", QFile::encodeName(own.filePath("presets")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(own.filePath("config")));
    }
    QApplication app(argc, argv);
    installTranslations(app);  // as the app does: the session's language
    int seconds = argc > 1 ? atoi(argv[1]) : 60;
    bool preview = argc <= 2 || strcmp(argv[2], "no-preview") != 0;
    VuxaControlApp shell;
    shell.content().setShowPreview(preview);
    FirstPaint paint(shell.camera(), start);
    // Paint events reach the widgets inside the window; watch them all.
    app.installEventFilter(&paint);
    shell.launch();
    // The idle share begins a while after the paint.
    double idleCpu = 0, idleWall = 0;
    qsizetype idleRuns = 0;
    QTimer idle;
    idle.setInterval(100);
    QObject::connect(&idle, &QTimer::timeout, &app, [&] {
        if (paint.elapsedMs < 0 || idleWall > 0 ||
            nowNs() - paint.wallAtPaint < IDLE_AFTER_MS * 1e6)
            return;
        idleCpu = cpuSeconds();
        idleWall = nowNs();
        idleRuns = runsSoFar();
    });
    idle.start();
    // At the end: the idle figures, then the longest the event loop is held
    // while a preset file is added to the folder and the window reads it.
    long residentAtEnd = 0;
    double captureMb = 0;
    double cpuAtEnd = 0, wallAtEnd = 0, longestStallMs = 0;
    qsizetype runsAtEnd = 0;
    QTimer beat;
    beat.setInterval(1);
    beat.setTimerType(Qt::PreciseTimer);
    double lastBeat = 0;
    QObject::connect(&beat, &QTimer::timeout, &app, [&] {
        double now = nowNs();
        if (lastBeat > 0) longestStallMs = std::max(longestStallMs, (now - lastBeat) / 1e6);
        lastBeat = now;
    });
    QTimer::singleShot(seconds * 1000, &app, [&] {
        captureMb = capturesUse().resident_mb;
        residentAtEnd = residentKb();
        cpuAtEnd = cpuSeconds();
        wallAtEnd = nowNs();
        runsAtEnd = runsSoFar();
        QFile added(Tools::resolve().presets + QStringLiteral("/Added while running.env"));
        if (added.open(QIODevice::WriteOnly)) added.write("LENS=300\nFOCUS=120\n");
        added.close();
        beat.start();
        shell.camera().refresh();
        QTimer::singleShot(1500, &app, &QApplication::quit);
    });
    app.exec();
    if (paint.elapsedMs < 0) {
        printf("the window never showed the camera connected within %d s\n", seconds);
        return 1;
    }
    printf("first painted window, connected:  %.0f ms after process start\n", paint.elapsedMs);
    printf("resident memory after %d s:        %.1f MB", seconds, residentAtEnd / 1024.0);
    if (captureMb > 0) printf(", and its capture %.1f MB", captureMb);
    printf("\n");
    if (idleWall <= 0) {
        printf("idle CPU: not measured (the run ended within %d s of the paint)\n",
               IDLE_AFTER_MS / 1000);
        return 0;
    }
    double minutes = (wallAtEnd - idleWall) / 60e9;
    printf("CPU while idle, %s: %.2f s per minute, app, its vuxactl runs and capture\n",
           preview ? "preview shown" : "preview hidden", (cpuAtEnd - idleCpu) / minutes);
    if (qEnvironmentVariableIsSet("VUXA_BENCH_RUNS"))
        printf("vuxactl runs while idle:            %.1f per minute\n",
               static_cast<double>(runsAtEnd - idleRuns) / minutes);
    printf("longest stall, a preset added:      %.1f ms\n", longestStallMs);
    return 0;
}
