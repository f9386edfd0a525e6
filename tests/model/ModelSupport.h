// Helpers for the camera model's tests: a simulated camera wired to the real
// vuxactl and preset script, and small executable scripts a test writes.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include "Camera.h"
#include "Runner.h"
#include "sim_camera.h"

namespace model_support {

// Writes an executable sh script and returns its path.
inline QString writeScript(const QTemporaryDir& dir, const QString& name, const QString& body) {
    QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("#!/bin/sh\n" + body.toUtf8() + "\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

inline QStringList lines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A simulated camera that children of this process reach through the
// environment, a presets folder, and a recording wrapper around the real
// tool and script that logs each run's arguments (one line per run).
struct Rig {
    testing_support::SimCamera camera;
    QTemporaryDir dir;
    QString presets = dir.filePath(QStringLiteral("presets"));
    QString vuxactlLog = dir.filePath(QStringLiteral("vuxactl.log"));
    QString scriptLog = dir.filePath(QStringLiteral("script.log"));
    Tools tools;

    Rig() {
        // The camera model keeps what the user sets in the settings: each
        // rig starts with nothing kept, in a folder of the test's own.
        static QTemporaryDir config;
        static bool placed = qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        (void)placed;
        // Without one, Qt reports every settings file as not writable.
        if (QCoreApplication::organizationName().isEmpty())
            QCoreApplication::setOrganizationName(QStringLiteral("Pellworth"));
        QSettings settings;
        settings.remove(QStringLiteral("keptSettings"));
        settings.remove(QStringLiteral("keptByCamera"));
        settings.remove(QStringLiteral("camera"));
        settings.remove(QStringLiteral("keepMySettings"));
        qputenv("VUXA_SIMULATOR", QByteArray::fromStdString(camera.state_path()));
        qputenv("VUXA_SIMULATOR_TRACE", QByteArray::fromStdString(camera.trace_path()));
        tools.vuxactl =
            writeScript(dir, QStringLiteral("vuxactl"),
                        QStringLiteral("printf '%s\\n' \"$*\" >> '%1'\nexec '%2' \"$@\"")
                            .arg(vuxactlLog, QStringLiteral(VUXACTL_PATH)));
        tools.script = writeScript(dir, QStringLiteral("camera-presets.sh"),
                                   QStringLiteral("printf '%s\\n' \"$*\" >> '%1'\nexec '%2' \"$@\"")
                                       .arg(scriptLog, QStringLiteral(PRESET_SCRIPT)));
        tools.presets = presets;
    }

    QStringList vuxactlRuns() const { return lines(vuxactlLog); }
    QStringList scriptRuns() const { return lines(scriptLog); }
    // Runs other than listings of controls or cameras, and the window's watch.
    QStringList writes() const {
        QStringList out;
        for (const QString& run : vuxactlRuns())
            if (run != QLatin1String("--json") && run != QLatin1String("cameras --json") &&
                run != QLatin1String("watch --json"))
                out << run;
        return out;
    }
    int listings() const { return vuxactlRuns().count(QStringLiteral("--json")); }
    // Refreshes begun: each first lists the attached cameras.
    int looks() const { return vuxactlRuns().count(QStringLiteral("cameras --json")); }
};

// The control each SET_CUR of the trace went to, in order.
inline QStringList setRequests(const Rig& rig) {
    static const QHash<QString, QString> names = {
        {"unit=1 selector=0x08", "focus-auto"},    {"unit=1 selector=0x06", "focus"},
        {"unit=1 selector=0x02", "exposure-mode"}, {"unit=1 selector=0x04", "exposure"},
        {"unit=1 selector=0x09", "iris"},          {"unit=10 selector=0x02", "lens"},
        {"unit=1 selector=0x0D", "pantilt"},       {"unit=5 selector=0x02", "brightness"},
        {"unit=5 selector=0x03", "contrast"},      {"unit=5 selector=0x04", "gain"},
        {"unit=5 selector=0x0B", "wb-auto"},       {"unit=5 selector=0x0A", "wb"}};
    QStringList out;
    for (const std::string& line : rig.camera.trace()) {
        QString text = QString::fromStdString(line);
        if (!text.startsWith("SET_CUR ")) continue;
        QString where = text.section(' ', 1, 2);
        out << names.value(where, where) + (text.endsWith("refused") ? " (refused)" : "");
    }
    return out;
}

// A file in `dir` (made if need be) holding `text`.
inline void touch(const QString& dir, const QString& name, const QByteArray& text = {}) {
    QDir().mkpath(dir);
    QFile file(dir + "/" + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// One full read of `camera`, waited for.
inline void refreshNow(Camera& camera) {
    bool done = false;
    camera.refresh([&] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
}

}  // namespace model_support
