// The preview on the simulated camera's 1280x720, 30 fps device: time from
// start to the first frame, frames painted per second in the pane, the CPU
// of the window and of its capture process while it runs, their memory, and
// whether the picture came through PipeWire. Prints figures; asserts nothing.
//
//   GST_PLUGIN_PATH=... VUXA_SIMULATOR=... preview_bench [SECONDS]
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QVideoSink>
#include <cstdio>

#include "Preview.h"

// CPU seconds and resident MB of a process ("self", or a number).
struct Use {
    double cpu = 0, mb = 0;
};

static Use useOf(const QString& pid) {
    Use use;
    QFile stat("/proc/" + pid + "/stat");
    if (stat.open(QIODevice::ReadOnly)) {
        QByteArray line = stat.readAll();
        QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // utime and stime are the 14th and 15th fields; rss the 24th.
        if (after.size() > 21) {
            use.cpu = (after[11].toDouble() + after[12].toDouble()) / sysconf(_SC_CLK_TCK);
            use.mb = after[21].toDouble() * sysconf(_SC_PAGESIZE) / 1e6;
        }
    }
    return use;
}

// The capture processes this one started.
static QStringList captures() {
    QStringList found;
    const QByteArray me = QByteArray::number(getpid());
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + pid + "/stat");
        if (!pid.front().isDigit() || !stat.open(QIODevice::ReadOnly)) continue;
        QByteArray line = stat.readAll();
        QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (line.contains("(vuxa-capture)") && after.size() > 1 && after[1] == me) found << pid;
    }
    return found;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int seconds = argc > 1 ? atoi(argv[1]) : 10;
    Preview preview;
    VideoView view(preview.sink());
    view.resize(720, 405);  // the pane's size beside the form
    view.show();

    QElapsedTimer clock;
    double firstFrameMs = -1;
    QObject::connect(preview.sink(), &QVideoSink::videoFrameChanged, &app, [&] {
        if (firstFrameMs < 0) firstFrameMs = clock.nsecsElapsed() / 1e6;
    });
    Use windowStart, captureStart;
    QString capture;
    quint64 paintedStart = 0;
    QElapsedTimer window;
    // One listing of the video devices, as each lookup of the preview makes.
    QElapsedTimer lookup;
    lookup.start();
    platform::videoDevices();
    double lookupMs = lookup.nsecsElapsed() / 1e6;
    QTimer::singleShot(100, &app, [&] {
        clock.start();
        preview.start();
    });
    // Measure once the picture flows.
    QTimer::singleShot(2100, &app, [&] {
        capture = captures().value(0);
        windowStart = useOf("self");
        if (!capture.isEmpty()) captureStart = useOf(capture);
        paintedStart = view.framesShown();
        window.start();
    });
    QTimer::singleShot(2100 + seconds * 1000, &app, &QApplication::quit);
    app.exec();
    double elapsed = window.elapsed() / 1000.0;
    Use windowEnd = useOf("self"), captureEnd = capture.isEmpty() ? Use{} : useOf(capture);
    double windowCpu = windowEnd.cpu - windowStart.cpu,
           captureCpu = captureEnd.cpu - captureStart.cpu, cpu = windowCpu + captureCpu;
    quint64 painted = view.framesShown() - paintedStart;
    std::optional<platform::VideoDevice> shown = Preview::findVuxa(platform::videoDevices());
    printf("state:                        %s, %s\n",
           preview.state() == Preview::State::running ? "running" : "not running",
           shown && shown->shared ? "through PipeWire" : "from the device itself");
    printf("device monitor start:         %.0f ms\n", lookupMs);
    printf("start to first frame:         %.0f ms (lookups: %d)\n", firstFrameMs,
           preview.lookups());
    printf("frames painted per second:    %.1f\n", painted / elapsed);
    printf("CPU while previewing:         %.0f%% of one core (window %.0f%%, capture %.0f%%)\n",
           100.0 * cpu / elapsed, 100.0 * windowCpu / elapsed, 100.0 * captureCpu / elapsed);
    printf("CPU per frame painted:        %.2f ms (window %.2f, capture %.2f)\n",
           painted ? 1000.0 * cpu / painted : 0.0, painted ? 1000.0 * windowCpu / painted : 0.0,
           painted ? 1000.0 * captureCpu / painted : 0.0);
    printf("resident memory:              window %.1f MB, capture %.1f MB\n", windowEnd.mb,
           captureEnd.mb);
    preview.stop();
    return 0;
}
