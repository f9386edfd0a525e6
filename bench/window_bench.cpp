// Time from process start to the first painted window with the simulated
// camera connected, resident memory after a minute, and the CPU the window
// and its vuxactl runs take after the paint, with the preview shown or not.
// The window is the application's own, built as the app builds it.
//
//   VUXA_BENCH_START=$(date +%s%N) window_bench [SECONDS] [preview|no-preview]
//
// With VUXA_BENCH_RUNS naming a file that gets a line per vuxactl run (the
// script's wrapper writes it), the runs after the paint are counted too.
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <sys/resource.h>

#include "Camera.h"
#include "ContentView.h"
#include "Languages.h"
#include "VuxaControlApp.h"

static double nowNs() {
    return std::chrono::duration<double, std::nano>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// This process and the children it has waited for (its vuxactl runs).
static double cpuSeconds() {
    double total = 0;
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

int main(int argc, char** argv) {
    double start = qEnvironmentVariableIsSet("VUXA_BENCH_START")
                       ? qEnvironmentVariable("VUXA_BENCH_START").toDouble()
                       : nowNs();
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
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    app.exec();
    printf("first painted window, connected:  %.0f ms after process start\n", paint.elapsedMs);
    printf("resident memory after %d s:        %.1f MB\n", seconds, residentKb() / 1024.0);
    double minutes = (nowNs() - paint.wallAtPaint) / 60e9;
    printf("CPU after the paint, %s: %.2f s per minute, app and its vuxactl runs\n",
           preview ? "preview shown" : "preview hidden",
           (cpuSeconds() - paint.cpuAtPaint) / minutes);
    if (qEnvironmentVariableIsSet("VUXA_BENCH_RUNS"))
        printf("vuxactl runs after the paint:       %.1f per minute\n",
               static_cast<double>(runsSoFar() - paint.runsAtPaint) / minutes);
    return 0;
}
