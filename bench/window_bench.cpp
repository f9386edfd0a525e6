// Time from process start to the first painted window with the simulated
// camera connected, and resident memory after a minute of polling. The
// window is the application's own, built as the app builds it.
//
//   VUXA_BENCH_START=$(date +%s%N) window_bench [SECONDS]
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include <sys/resource.h>

#include "Camera.h"
#include "VuxaControlApp.h"

static double nowNs() {
    return std::chrono::duration<double, std::nano>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

static double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (elapsedMs < 0 && event->type() == QEvent::Paint &&
            camera_.status().kind == Camera::Status::connected) {
            elapsedMs = (nowNs() - start_) / 1e6;
            cpuAtPaint = cpuSeconds();
            wallAtPaint = nowNs();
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
    int seconds = argc > 1 ? atoi(argv[1]) : 60;
    VuxaControlApp shell;
    FirstPaint paint(shell.camera(), start);
    // Paint events reach the widgets inside the window; watch them all.
    app.installEventFilter(&paint);
    shell.launch();
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    app.exec();
    printf("first painted window, connected:  %.0f ms after process start\n", paint.elapsedMs);
    printf("resident memory after %d s:        %.1f MB\n", seconds, residentKb() / 1024.0);
    double minutes = (nowNs() - paint.wallAtPaint) / 60e9;
    printf("CPU while polling, after the paint: %.2f s per minute\n",
           (cpuSeconds() - paint.cpuAtPaint) / minutes);
    return 0;
}
