// The background keeper woken by device events from a camera emulated at the
// kernel's interfaces: cameras are unplugged and plugged back with the
// uevents the kernel sends, and what reaches each camera is read from its
// trace.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <csignal>

#include "sim_camera.h"

using testing_support::SimCamera;

class KeeperKernelTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void restoresReturningCamerasOnly_data();
    void restoresReturningCamerasOnly();
    void writesNothingWhileAWindowIsOpen();
    void windowKilledMidRestoreIsFinishedByTheKeeper_data();
    void windowKilledMidRestoreIsFinishedByTheKeeper();

  private:
    void start(const QStringList& options, const QStringList& command);
    // The keeper, then a window; returns the window's pid.
    int startKeeperAndWindow();
    void control(const QString& line);
    // The selectors written to camera `id`, in order.
    QStringList writesTo(const QString& id) const;
    void resetA1();
    bool says(const QByteArray& text) {
        output_ += process_->readAll();
        return output_.contains(text);
    }
    QStringList keeperRuns() const;

    std::unique_ptr<SimCamera> cam_;
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QProcess> process_;
    QByteArray output_;
    int controls_ = 0;
};

// Kept for A1, in the order they must go back: the mode, the value it
// unlocks, then the rest. Camera "1-2" keeps nothing.
const QStringList KEPT_ORDER = {"0x08", "0x06", "0x0B"};

void KeeperKernelTest::init() {
    cam_ = std::make_unique<SimCamera>();
    home_ = std::make_unique<QTemporaryDir>();
    output_.clear();
    controls_ = 0;
    cam_->edit([](sim::json& s) {
        sim::json a = s, b = s;
        a["serial"] = "A1";
        s = sim::json{{"cameras", sim::json::array({a, b})}};
    });
    QDir(home_->path()).mkpath("config/Pellworth");
    QDir(home_->path()).mkpath("run");
    QFile::setPermissions(home_->filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile conf(home_->filePath("config/Pellworth/Vuxa Control.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write(
        "[General]\ncamera=A1\nshowPreview=false\n\n[keptByCamera]\n"
        "A1\\focus-auto=[false]\nA1\\focus=[300]\nA1\\zoom=[250]\n");
    QVERIFY(mkfifo(QFile::encodeName(home_->filePath("control")).constData(), 0600) == 0);
    // The keeper's runs of vuxactl, logged.
    QFile wrapper(home_->filePath("vuxactl"));
    QVERIFY(wrapper.open(QIODevice::WriteOnly));
    wrapper.write(QString("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\nexec '%2' \"$@\"\n")
                      .arg(home_->filePath("keeper-runs"), VUXACTL_PATH)
                      .toUtf8());
    wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void KeeperKernelTest::cleanup() {
    if (!process_) return;
    process_->terminate();  // passed on to what runs beside the camera
    if (!process_->waitForFinished(10000)) process_->kill();
    process_->waitForFinished();
    if (QTest::currentTestFailed()) {
        says("");
        qInfo("What ran beside the camera said:\n%s\nThe keeper ran vuxactl: %s",
              output_.constData(), qPrintable(keeperRuns().join(" | ")));
    }
    process_.reset();
}

void KeeperKernelTest::start(const QStringList& options, const QStringList& command) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("VUXA_SIMULATOR");
    env.remove("VUXA_BACKEND");
    env.insert("XDG_RUNTIME_DIR", home_->filePath("run"));
    env.insert("XDG_CONFIG_HOME", home_->filePath("config"));
    env.insert("VUXA_PRESETS", home_->filePath("presets"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(env);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QString::fromStdString(cam_->state_path()), "--trace",
                          QString::fromStdString(cam_->trace_path()), "--control",
                          home_->filePath("control")};
    process_->start(KERNEL_CAMERA, arguments + options + QStringList{"--"} + command);
    QVERIFY(process_->waitForStarted());
}

// Sends one line to the emulated kernel and waits until it is done.
void KeeperKernelTest::control(const QString& line) {
    QFile fifo(home_->filePath("control"));
    QVERIFY(fifo.open(QIODevice::WriteOnly));
    fifo.write((line + "\n").toUtf8());
    fifo.close();
    ++controls_;
    auto done = [&] {
        QFile file(home_->filePath("control.done"));
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    };
    QTRY_COMPARE_WITH_TIMEOUT(done(), controls_, 10000);
}

QStringList KeeperKernelTest::writesTo(const QString& id) const {
    QStringList selectors;
    QString prefix = "[" + id + "] SET_CUR ";
    for (const std::string& line : cam_->trace()) {
        QString text = QString::fromStdString(line);
        if (text.startsWith(prefix)) selectors << text.section("selector=", 1).section(' ', 0, 0);
    }
    return selectors;
}

QStringList KeeperKernelTest::keeperRuns() const {
    QFile log(home_->filePath("keeper-runs"));
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
}

void KeeperKernelTest::resetA1() {
    cam_->edit([](sim::json& s) {
        for (sim::json& c : s["cameras"][0]["controls"])
            if (c.contains("def")) c["cur"] = c["def"];
    });
}

void KeeperKernelTest::restoresReturningCamerasOnly_data() {
    QTest::addColumn<QString>("backend");
    QTest::newRow("v4l2") << "v4l2";
    QTest::newRow("libusb") << "libusb";
}

void KeeperKernelTest::restoresReturningCamerasOnly() {
    QFETCH(QString, backend);
    QStringList options;
    if (backend == "v4l2") options << "--usbfs-busy";
    start(options, {"env", "VUXA_BACKEND=" + (backend == "libusb" ? backend : QString()),
                    "VUXA_VUXACTL=" + home_->filePath("vuxactl"), APP_EXECUTABLE, "--background"});
    // At login, A1 is put back; 1-2 has nothing kept.
    QTRY_COMPARE_WITH_TIMEOUT(writesTo("A1"), KEPT_ORDER, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(says("Restored your camera settings"), 10000);

    // Unplugged, reset while away, plugged back: written once more, in order,
    // with what a window kept meanwhile.
    control("unplug 0");
    resetA1();
    cam_->clear_trace();
    QFile conf(home_->filePath("config/Pellworth/Vuxa Control.conf"));
    QVERIFY(conf.open(QIODevice::ReadOnly));
    QByteArray text = conf.readAll().replace("A1\\zoom=[250]", "A1\\zoom=[260]");
    conf.close();
    QVERIFY(conf.open(QIODevice::WriteOnly) && conf.write(text) == text.size());
    conf.close();
    control("plug 0");
    QTRY_COMPARE_WITH_TIMEOUT(writesTo("A1"), KEPT_ORDER, 20000);
    QTest::qWait(1000);
    QCOMPARE(writesTo("A1"), KEPT_ORDER);
    QCOMPARE(sim::camera_at(cam_->state(), 0)["controls"][6]["cur"].get<int>(), 260);

    // The camera without kept values comes and goes untouched.
    cam_->clear_trace();
    QFile::remove(home_->filePath("keeper-runs"));
    control("unplug 1");
    control("plug 1");
    QTRY_VERIFY_WITH_TIMEOUT(keeperRuns().contains("cameras --json"), 10000);
    QTest::qWait(1000);
    QCOMPARE(writesTo("1-2"), QStringList());
    QCOMPARE(writesTo("A1"), QStringList());
    QCOMPARE(keeperRuns().filter("set"), QStringList());
}

int KeeperKernelTest::startKeeperAndWindow() {
    // umockdev names each process's uevent socket by its descriptor number,
    // so two processes whose monitors got the same number would take each
    // other's events: the window starts with three more open.
    start({"--usbfs-busy"}, {"sh", "-c",
                             "VUXA_VUXACTL=\"$1\" \"$0\" --background & k=$!; sleep 1; "
                             "\"$0\" 3</dev/null 4</dev/null 5</dev/null & w=$!; "
                             "echo \"window $w\"; trap 'kill $k $w; wait' TERM; wait",
                             APP_EXECUTABLE, home_->filePath("vuxactl")});
    if (!QTest::qWaitFor([&] { return says("A window is open: the keeper steps aside"); }, 20000))
        return 0;
    QRegularExpressionMatch window = QRegularExpression("window (\\d+)").match(output_);
    return window.hasMatch() ? window.captured(1).toInt() : 0;
}

void KeeperKernelTest::windowKilledMidRestoreIsFinishedByTheKeeper_data() {
    QTest::addColumn<int>("after");  // milliseconds from the plug to the kill
    for (int after : {0, 400, 900, 1600}) QTest::addRow("%d ms", after) << after;
}

// However far the window got with putting A1 back, the keeper finishes it.
void KeeperKernelTest::windowKilledMidRestoreIsFinishedByTheKeeper() {
    QFETCH(int, after);
    int window = startKeeperAndWindow();
    QVERIFY(window > 0);
    // Slow enough that a restore takes a few seconds.
    cam_->edit([](sim::json& s) { s["cameras"][0]["delay_ms"] = 15; });
    control("unplug 0");
    resetA1();
    control("plug 0");
    QTest::qWait(after);
    QCOMPARE(::kill(window, SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(says("No window is open: the keeper takes over"), 20000);
    auto cur = [&](int selector) {
        sim::json state = cam_->state();
        for (const sim::json& c : sim::camera_at(state, 0)["controls"])
            if (c["unit"] == 1 && c["selector"] == selector) return c["cur"].get<int>();
        return -1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(cur(0x08) == 0 && cur(0x06) == 300 && cur(0x0B) == 250, 30000);
}

void KeeperKernelTest::writesNothingWhileAWindowIsOpen() {
    // A1 holds its kept values: nobody has anything to write at first.
    cam_->edit([](sim::json& s) {
        for (sim::json& c : s["cameras"][0]["controls"]) {
            if (c["unit"] != 1) continue;
            if (c["selector"] == 0x08) c["cur"] = 0;
            if (c["selector"] == 0x06) c["cur"] = 300;
            if (c["selector"] == 0x0B) c["cur"] = 250;
        }
    });
    // The keeper with its logging tool, then a window; the window's pid for
    // closing it later. umockdev names each process's uevent socket by its
    // descriptor number, so two processes whose monitors got the same number
    // would take each other's events: the window starts with three more open.
    start({"--usbfs-busy"}, {"sh", "-c",
                             "VUXA_VUXACTL=\"$1\" \"$0\" --background & k=$!; sleep 1; "
                             "\"$0\" 3</dev/null 4</dev/null 5</dev/null & w=$!; "
                             "echo \"window $w\"; trap 'kill $k $w; wait' TERM; wait",
                             APP_EXECUTABLE, home_->filePath("vuxactl")});
    QTRY_VERIFY_WITH_TIMEOUT(says("A window is open: the keeper steps aside"), 20000);
    int runs = int(keeperRuns().size());
    QVERIFY(runs > 0);

    control("unplug 0");
    resetA1();
    cam_->clear_trace();
    control("plug 0");
    // The window puts A1 back; the keeper runs nothing at all.
    QTRY_COMPARE_WITH_TIMEOUT(writesTo("A1"), KEPT_ORDER, 20000);
    QTest::qWait(1500);
    QCOMPARE(writesTo("A1"), KEPT_ORDER);
    QCOMPARE(int(keeperRuns().size()), runs);

    // The window closes: the keeper takes over and is the one that restores.
    QRegularExpressionMatch window = QRegularExpression("window (\\d+)").match(output_);
    QVERIFY(window.hasMatch());
    QCOMPARE(::kill(window.captured(1).toInt(), SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(says("No window is open: the keeper takes over"), 20000);
    control("unplug 0");
    resetA1();
    cam_->clear_trace();
    control("plug 0");
    QTRY_COMPARE_WITH_TIMEOUT(writesTo("A1"), KEPT_ORDER, 20000);
    QCOMPARE(keeperRuns().filter(QRegularExpression("^set ")).size(), 3);
}

QTEST_GUILESS_MAIN(KeeperKernelTest)
#include "keeper_kernel_test.moc"
