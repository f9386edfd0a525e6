// The preview on the simulated camera's 1280x720, 30 fps device: time from
// start to the first frame, frames painted per second in the pane, the CPU
// of the window and of its capture process while it runs, their memory and
// what the preview adds to it, and whether the picture came through
// PipeWire. Prints figures; asserts nothing.
//
//   GST_PLUGIN_PATH=... VUXA_SIMULATOR=... preview_bench [SECONDS]

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

#include "Preview.h"
#include "process.h"

using testing_support::process_use;
using testing_support::ProcessUse;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int seconds = argc > 1 ? atoi(argv[1]) : 10;
    Preview preview;
    VideoView view(preview.frames());
    view.resize(720, 405);  // the pane's size beside the form
    view.show();

    QElapsedTimer clock;
    double firstFrameMs = -1;
    QObject::connect(preview.frames(), &platform::VideoFrames::changed, &app, [&] {
        if (firstFrameMs < 0) firstFrameMs = clock.nsecsElapsed() / 1e6;
    });
    ProcessUse windowStart, captureStart;
    int capture = 0;
    quint64 paintedStart = 0;
    QElapsedTimer window;
    // One listing of the video devices, as each lookup of the preview makes.
    QElapsedTimer lookup;
    lookup.start();
    platform::videoDevices();
    double lookupMs = lookup.nsecsElapsed() / 1e6;
    ProcessUse before;  // the window shown, the device monitor running, no preview
    QTimer::singleShot(100, &app, [&] {
        before = process_use();
        clock.start();
        preview.start();
    });
    // Measure once the picture flows.
    QTimer::singleShot(2100, &app, [&] {
        std::vector<int> captures = testing_support::children_named("vuxa-capture");
        capture = captures.empty() ? 0 : captures.front();
        windowStart = process_use();
        if (capture) captureStart = process_use(capture);
        paintedStart = view.framesShown();
        window.start();
    });
    QTimer::singleShot(2100 + seconds * 1000, &app, &QApplication::quit);
    app.exec();
    double elapsed = window.elapsed() / 1000.0;
    ProcessUse windowEnd = process_use(),
               captureEnd = capture ? process_use(capture) : ProcessUse{};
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
    printf(
        "resident memory:              window %.1f MB (%.1f MB before the preview), "
        "capture %.1f MB\n",
        windowEnd.resident_mb, before.resident_mb, captureEnd.resident_mb);
    // Pages the capture shares exist without it: the libraries the window
    // has loaded too, a PipeWire producer's buffers. What the preview adds is
    // the window's growth and the pages the capture alone maps.
    printf("proportional memory:          window %.1f MB (%.1f MB before), capture %.1f MB\n",
           windowEnd.proportional_mb, before.proportional_mb, captureEnd.proportional_mb);
    printf("what the preview adds:        %.1f MB (window %+.1f MB, the capture's own %.1f MB)\n",
           windowEnd.resident_mb - before.resident_mb + captureEnd.private_mb,
           windowEnd.resident_mb - before.resident_mb, captureEnd.private_mb);
    preview.stop();
    return 0;
}
