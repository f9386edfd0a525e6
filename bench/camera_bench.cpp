// What keeping the window in step costs: the camera model polling the
// simulated camera at the active interval, listing a large presets folder,
// and giving the user's settings back after a replug. Prints figures;
// asserts nothing.
//
//   camera_bench VUXACTL [SECONDS]
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "Camera.h"
#include "Poller.h"
#include "PresetShelf.h"
#include "sim_state.h"

static double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The simulated camera plugged in or not, and with `powerCut` every value
// back to its default.
static void editState(const QString& path, bool connected, bool powerCut) {
    std::string error;
    sim::update_state(
        path.toStdString(),
        [&](sim::json& state) {
            state["connected"] = connected;
            if (powerCut)
                for (auto& c : state["controls"])
                    if (c.contains("def")) c["cur"] = c["def"];
            return true;
        },
        error);
}

static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: camera_bench VUXACTL [SECONDS]\n");
        return 2;
    }
    int seconds = argc > 2 ? atoi(argv[2]) : 30;
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());  // kept settings
    qputenv("VUXA_SIMULATOR", dir.filePath("camera.json").toUtf8());
    qunsetenv("VUXA_SIMULATOR_TRACE");

    // Polling at the active interval, with the vuxactl runs counted by a wrapper.
    QString count = dir.filePath("runs");
    QString wrapper = dir.filePath("vuxactl");
    QFile script(wrapper);
    script.open(QIODevice::WriteOnly);
    script.write(QStringLiteral("#!/bin/sh\necho >> '%1'\nexec '%2' \"$@\"\n")
                     .arg(count, QString::fromLocal8Bit(argv[1]))
                     .toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    // Each with the presets folder read at every refresh, as the window has it.
    Camera camera({QString::fromLocal8Bit(argv[1]), {}, dir.filePath("presets")});
    Camera counted({wrapper, {}, dir.filePath("presets")});
    PresetShelf shelf(dir.filePath("presets")), countedShelf(dir.filePath("presets"));
    shelf.follow(camera);
    countedShelf.follow(counted);
    Poller poller(camera), countedPoller(counted);
    double cpuStart = cpuSeconds(RUSAGE_SELF) + cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer wall;
    wall.start();
    poller.start();
    QTimer::singleShot(seconds * 1000, &app, [&] {
        poller.cancel();
        app.quit();
    });
    app.exec();
    double cpu = cpuSeconds(RUSAGE_SELF) + cpuSeconds(RUSAGE_CHILDREN) - cpuStart;
    double minutes = wall.elapsed() / 60000.0;

    // The runs of one poll of the same length, counted.
    countedPoller.start();
    QTimer::singleShot(seconds * 1000, &app, [&] {
        countedPoller.cancel();
        app.quit();
    });
    app.exec();
    QFile runsFile(count);
    runsFile.open(QIODevice::ReadOnly);
    qsizetype runs = runsFile.readAll().count('\n');

    // One refresh at a time, timed.
    std::vector<double> refreshes;
    for (int i = 0; i < 30; i++) {
        QElapsedTimer t;
        t.start();
        camera.refresh([&] {
            refreshes.push_back(t.nsecsElapsed() / 1e6);
            app.quit();
        });
        app.exec();
    }

    // A presets folder of `count` shots.
    auto shots = [&](const QString& name, int count) {
        QString folder = dir.filePath(name);
        QDir().mkpath(folder);
        for (int i = 0; i < count; i++) {
            QFile f(folder + QStringLiteral("/Shot %1.env").arg(i));
            f.open(QIODevice::WriteOnly);
            f.write(QStringLiteral("LENS=%1\nFOCUS=%2\n").arg(240 + i % 400).arg(i).toUtf8());
        }
        return folder;
    };

    // Listing 1,000 preset files.
    QString presets = shots("many", 1000);
    std::vector<double> loads;
    for (int i = 0; i < 30; i++) {
        QElapsedTimer t;
        t.start();
        QList<Preset> list = readPresets(presets);
        loads.push_back(t.nsecsElapsed() / 1e6);
        if (list.size() != 1000) return 1;
    }

    // 10,000 preset files: the longest the event loop stands still while the
    // shelf reads them again after one was added (a refresh), as the window has it.
    QString huge = shots("huge", 10000);
    std::vector<double> stalls, readings;
    {
        PresetShelf big(huge);
        for (int i = 0; i < 5; i++) {
            QFile added(huge + QStringLiteral("/Added %1.env").arg(i));
            added.open(QIODevice::WriteOnly);
            added.write("LENS=300\n");
            added.close();
            double longest = 0;
            QElapsedTimer tick;
            QTimer beat;
            beat.setInterval(1);
            QObject::connect(&beat, &QTimer::timeout, [&] {
                longest = std::max(longest, tick.nsecsElapsed() / 1e6);
                tick.restart();
            });
            bool read = false;
            QObject::connect(&big, &PresetShelf::changed, &app, [&] { read = true; });
            tick.start();
            beat.start();
            QElapsedTimer reading;
            reading.start();
            big.load();
            longest = std::max(longest, tick.nsecsElapsed() / 1e6);
            tick.restart();
            while (!read) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            readings.push_back(reading.nsecsElapsed() / 1e6);
            beat.stop();
            big.disconnect(&app);
            stalls.push_back(longest);
        }
    }

    // Keep My Settings: seven values given back after an unplug and a power
    // cut, from the reconnecting refresh until the model is idle again.
    auto settle = [&] {
        camera.refresh();
        while (!camera.isIdle()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    camera.setAutofocus(false);
    camera.set("focus", Value::number(300));
    camera.set("exposure-mode", Value::mode("manual"));
    camera.set("exposure", Value::number(500));
    camera.set("brightness", Value::number(10));
    camera.set("pantilt", Value::pair(3600, -7200));
    camera.set("gain", Value::number(40));
    settle();
    std::vector<double> restores;
    QString state = dir.filePath("camera.json");
    for (int i = 0; i < 20; i++) {
        editState(state, false, true);
        settle();
        editState(state, true, false);
        QElapsedTimer t;
        t.start();
        settle();
        restores.push_back(t.nsecsElapsed() / 1e6);
        if (camera.number("gain") != 40) return 1;
    }

    printf("polling for:                 %d s at the active interval\n", seconds);
    printf("CPU per minute of polling:   %.2f s (%.2f%% of one core), app and children\n",
           cpu / minutes, 100.0 * cpu / (minutes * 60.0));
    printf("vuxactl runs while polling:  %lld in %d s\n", static_cast<long long>(runs), seconds);
    printf("refresh, median:             %.1f ms\n", median(refreshes));
    printf("loadPresets, 1000 files:     %.1f ms median\n", median(loads));
    printf(
        "10,000 presets, one added:   read in %.1f ms (off the GUI thread), longest event-loop "
        "stall %.1f ms, medians\n",
        median(readings), median(stalls));
    printf("replug, 7 values restored:   %.1f ms median, until idle\n", median(restores));
    return 0;
}
