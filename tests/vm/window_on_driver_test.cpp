// The window and the keeper on the kernel's own UVC driver, inside the test
// machine (boot.sh), offscreen: what a user sees after a plug, a write made
// elsewhere, a camera that stops answering and an unplug with the preview
// on; and what the keeper gives back when the camera returns, with udev
// passing the kernel's events on and without it.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "Camera.h"
#include "ContentView.h"
#include "Keeper.h"
#include "Preview.h"
#include "platform/DeviceEvents.h"
#include "process.h"
#include "wired_camera.h"

namespace {

// This process and the preview's capture processes it started.
QStringList ourProcesses() {
    QStringList ours{QStringLiteral("self")};
    for (int pid : testing_support::children_named("vuxa-capture")) ours << QString::number(pid);
    return ours;
}

QStringList captureProcesses() {
    return ourProcesses().mid(1);
}

// What each descriptor of our processes points at.
QStringList heldDescriptors() {
    QStringList held;
    for (const QString& pid : ourProcesses()) {
        QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString& fd :
             fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            char target[512];
            ssize_t n = readlink(qPrintable(fds.filePath(fd)), target, sizeof target - 1);
            if (n > 0)
                held << QStringLiteral("%1 fd %2: %3").arg(pid, fd, QString::fromUtf8(target, n));
        }
    }
    return held;
}

// Video nodes our processes still hold, open or mapped, after the driver
// removed them.
QStringList goneNodesHeld() {
    QStringList held = heldDescriptors().filter(
        QRegularExpression(QStringLiteral(": /dev/video\\d+ \\(deleted\\)$")));
    for (const QString& pid : ourProcesses()) {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
        if (maps.open(QIODevice::ReadOnly))
            for (const QByteArray& line : maps.readAll().split('\n'))
                if (line.contains("/dev/video") && line.contains("(deleted)"))
                    held << pid + ' ' + QString::fromUtf8(line);
    }
    return held;
}

// Descriptors of our processes open on `node`.
int heldOpen(const QString& node) {
    return int(heldDescriptors()
                   .filter(QRegularExpression(": " + QRegularExpression::escape(node) + '$'))
                   .size());
}

qint64 valueOf(const Camera& camera, const QString& name) {
    auto control = camera.controls().constFind(name);
    if (control == camera.controls().cend()) return -1;
    return integerAt(control->value, 0).value_or(-1);
}

int current(WiredCamera& cam, int unit, int selector) {
    sim::json state = cam.sim().state();
    return testing_support::SimCamera::control(state, unit, selector)["cur"].get<int>();
}

// The window's content over `camera`, in a main window of the usual size, shown.
struct ShownWindow {
    explicit ShownWindow(Camera& camera) : model(camera), view(new ContentView(model)) {
        main.setCentralWidget(view);
        main.resize(1180, 820);
        main.show();
    }
    WindowModel model;
    ContentView* view;
    QMainWindow main;
};

void plug(WiredCamera& cam, bool in) {
    cam.sim().edit([&](sim::json& s) { s["connected"] = in; });
    QVERIFY(WiredCamera::wait_for("1-1", in));
}

}  // namespace

class WindowOnDriverTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void windowFollowsThePluggedCamera();
    void aCameraThatStopsAnsweringIsNotMissing_data();
    void aCameraThatStopsAnsweringIsNotMissing();
    void aFrozenDeviceNeverHoldsTheWindow();
    void replugsLeaveNothingBehind();
    void windowFollowsWhatTheCameraMovesItself();
    void theCameraSleepsOnceTheWindowCloses();
    void keeperWithoutUdevLooksForCameras();
    void keeperOnUdevEventsLooksOncePerPlug();
    void cleanupTestCase();

  private:
    // The keeper's runs of vuxactl since the last call.
    QStringList keeperRuns();
    // Every line the code under test logged, with the keeper's among them.
    static QStringList& logged() {
        static QStringList lines;
        return lines;
    }
    QTemporaryDir dir_;
    Tools tools_;
    QString keeperTool_;
    QProcess udevd_;
};

void WindowOnDriverTest::initTestCase() {
    QVERIFY(dir_.isValid());
    qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toUtf8());
    qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8());
    QCoreApplication::setOrganizationName("Pellworth");
    QCoreApplication::setApplicationName("Vuxa Control Driver Tests");
    qunsetenv("VUXA_SIMULATOR");
    qunsetenv("VUXA_BACKEND");
    tools_ = {VUXACTL_PATH, {}, dir_.filePath("presets")};
    // The keeper's tool logs each run before it runs vuxactl.
    keeperTool_ = dir_.filePath("vuxactl");
    QFile wrapper(keeperTool_);
    QVERIFY(wrapper.open(QIODevice::WriteOnly));
    wrapper.write(QString("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\nexec '%2' \"$@\"\n")
                      .arg(dir_.filePath("keeper-runs"), VUXACTL_PATH)
                      .toUtf8());
    wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    static QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            logged() << text;
            previous(type, context, text);
        });
}

void WindowOnDriverTest::cleanupTestCase() {
    udevd_.kill();
    udevd_.waitForFinished();
}

QStringList WindowOnDriverTest::keeperRuns() {
    QFile log(dir_.filePath("keeper-runs"));
    if (!log.open(QIODevice::ReadWrite)) return {};
    QStringList runs = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    log.resize(0);
    return runs;
}

// Connected with the camera's values, following a write made elsewhere,
// its picture shown straight from the node though no udev set it up; then
// unplugged, with nothing of the gone node held.
void WindowOnDriverTest::windowFollowsThePluggedCamera() {
    WiredCamera cam(sim::default_state());
    Camera camera(tools_);
    camera.setMessageTime(60000);
    ShownWindow window(camera);
    ContentView* view = window.view;
    view->poller().setTiming({300, 300});
    camera.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(camera.status().kind, Camera::Status::connected, 30000);
    QCOMPARE(valueOf(camera, "zoom"), current(cam, 1, 0x0B));

    testing_support::Result write = cam.vuxactl({"set", "zoom", "240"});
    QCOMPARE(QString::fromStdString(write.out), QString("zoom = 240\n"));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(camera, "zoom"), 240, 10000);

    auto* pane = view->findChild<PreviewPane*>();
    QVERIFY(pane);
    QTRY_VERIFY_WITH_TIMEOUT(pane->preview(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(pane->preview()->state(), Preview::State::running, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<VideoView*>(pane->shown()) &&
                                 qobject_cast<VideoView*>(pane->shown())->framesShown() > 5,
                             30000);

    plug(cam, false);
    QTRY_COMPARE_WITH_TIMEOUT(camera.status().kind, Camera::Status::unplugged, 30000);
    QTRY_VERIFY2_WITH_TIMEOUT(goneNodesHeld().isEmpty(), qPrintable(goneNodesHeld().join('\n')),
                              10000);
}

void WindowOnDriverTest::aCameraThatStopsAnsweringIsNotMissing_data() {
    QTest::addColumn<bool>("queued");  // behind another program's request
    QTest::newRow("alone") << false;
    QTest::newRow("behind another program") << true;
}

// A camera that stops answering is shown as one, never as gone, however
// long the driver keeps the window's run waiting; and comes back by itself.
void WindowOnDriverTest::aCameraThatStopsAnsweringIsNotMissing() {
    QFETCH(bool, queued);
    WiredCamera cam(sim::default_state());
    Camera camera(tools_);
    camera.setMessageTime(60000);
    WindowModel model(camera);
    ContentView view(model);
    view.poller().setTiming({300, 300});
    view.show();  // polls while shown
    camera.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(camera.status().kind, Camera::Status::connected, 30000);
    QList<Camera::Status::Kind> seen;
    connect(&camera, &Camera::statusChanged, &camera, [&] { seen << camera.status().kind; });
    cam.sim().edit([](sim::json& s) { s["delay_ms"] = 8000; });
    QProcess other;
    if (queued) {
        other.start(VUXACTL_PATH, {"get", "zoom"});
        QVERIFY(other.waitForStarted());
    }
    camera.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(camera.status().kind, Camera::Status::notAnswering, 60000);
    QVERIFY2(!seen.contains(Camera::Status::unplugged), qPrintable(camera.status().message));
    QVERIFY2(camera.status().message.contains("did not answer"),
             qPrintable(camera.status().message));
    other.waitForFinished(30000);

    cam.sim().edit([](sim::json& s) { s["delay_ms"] = 0; });
    QTRY_COMPARE_WITH_TIMEOUT(camera.status().kind, Camera::Status::connected, 60000);
}

// With the camera's USB link frozen, the preview letting go of the device
// (the driver's VIDIOC_STREAMOFF waits for the link) holds a thread of its
// own, never the window's: its event loop goes on meanwhile.
void WindowOnDriverTest::aFrozenDeviceNeverHoldsTheWindow() {
    WiredCamera cam(sim::default_state());
    Camera camera(tools_);
    ShownWindow window(camera);
    ContentView* view = window.view;
    camera.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(camera.status().kind, Camera::Status::connected, 30000);
    auto* pane = view->findChild<PreviewPane*>();
    QVERIFY(pane);
    QTRY_VERIFY_WITH_TIMEOUT(pane->preview(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<VideoView*>(pane->shown()) &&
                                 qobject_cast<VideoView*>(pane->shown())->framesShown() > 5,
                             30000);
    const QString node = QString::fromStdString(cam.node());
    QVERIFY(heldOpen(node) > 0);

    cam.freeze(true);
    // Thawed from a thread of the test's own: the window's may be held.
    std::thread thaw([&cam] {
        std::this_thread::sleep_for(std::chrono::seconds(4));
        cam.freeze(false);
    });
    QElapsedTimer took;
    took.start();
    view->setShowPreview(false);
    qint64 hidden = took.elapsed();
    took.restart();
    QTest::qWait(500);
    qint64 turn = took.elapsed();
    thaw.join();
    QVERIFY2(hidden < 1000, qPrintable(QString("hiding the preview took %1 ms").arg(hidden)));
    QVERIFY2(turn < 1500, qPrintable(QString("half a second took %1 ms").arg(turn)));
    // Once the link moves again the device is let go of.
    QTRY_COMPARE_WITH_TIMEOUT(heldOpen(node), 0, 20000);
}

// The window's own descriptors of the kinds a capture leaves behind when it
// keeps what a gone device had (sockets, the placeholder for the node, the
// node, shared memory): the poll's pipes come and go, these stay put.
int captureKindsHeld() {
    static const QRegularExpression kinds(
        QStringLiteral("^self fd \\d+: (socket:|/dev/null|/dev/video|/memfd:)"));
    return int(heldDescriptors().filter(kinds).size());
}

// Frames the preview pane shows now; -1 while it shows none.
qint64 framesShown(const ContentView* view) {
    auto* pane = view->findChild<PreviewPane*>();
    auto* video = pane ? qobject_cast<VideoView*>(pane->shown()) : nullptr;
    return video ? qint64(video->framesShown()) : -1;
}

// What the preview is at, for a failure's message.
QString previewSays(const ContentView* view) {
    auto* pane = view->findChild<PreviewPane*>();
    if (!pane || !pane->preview()) return QStringLiteral("no preview");
    return QStringLiteral("preview state %1, %2 frames shown, captures %3")
        .arg(int(pane->preview()->state()))
        .arg(framesShown(view))
        .arg(captureProcesses().join(' '));
}

// Replugged again and again with the preview on, under a descriptor limit
// that a few replugs' leftovers would use up: the picture comes back every
// time, one capture runs, and the window holds no more than after the first.
void WindowOnDriverTest::replugsLeaveNothingBehind() {
    WiredCamera cam(sim::default_state());
    Camera camera(tools_);
    ShownWindow window(camera);
    window.view->setShowPreview(true);  // as another test may have left it
    window.view->poller().setTiming({300, 300});
    camera.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(camera.status().kind, Camera::Status::connected, 30000);
    QTRY_VERIFY2_WITH_TIMEOUT(framesShown(window.view) > 5, qPrintable(previewSays(window.view)),
                              30000);

    rlimit was{};
    getrlimit(RLIMIT_NOFILE, &was);
    rlimit low = was;
    low.rlim_cur = rlim_t(QDir(QStringLiteral("/proc/self/fd")).count()) + 24;
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &low), 0);
    int first = -1;
    for (int cycle = 0; cycle < 10; ++cycle) {
        plug(cam, false);
        QTRY_COMPARE_WITH_TIMEOUT(camera.status().kind, Camera::Status::unplugged, 30000);
        QTRY_VERIFY2_WITH_TIMEOUT(goneNodesHeld().isEmpty(), qPrintable(goneNodesHeld().join('\n')),
                                  10000);
        plug(cam, true);
        QTRY_COMPARE_WITH_TIMEOUT(camera.status().kind, Camera::Status::connected, 30000);
        QTRY_VERIFY2_WITH_TIMEOUT(
            framesShown(window.view) > 5,
            qPrintable(QString("replug %1: %2").arg(cycle).arg(previewSays(window.view))), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(captureProcesses().size(), 1, 10000);
        if (cycle == 0) first = captureKindsHeld();
    }
    int last = captureKindsHeld();
    setrlimit(RLIMIT_NOFILE, &was);
    QVERIFY2(last <= first, qPrintable(QString("after the first replug %1, after the tenth %2:\n%3")
                                           .arg(first)
                                           .arg(last)
                                           .arg(heldDescriptors().join('\n'))));
}

// The camera moving its exposure time under aperture priority (said on its
// status endpoint, turned into control events by the driver) reaches the
// window's model through the watch, with the poll far off.
void WindowOnDriverTest::windowFollowsWhatTheCameraMovesItself() {
    sim::json state = sim::default_state();
    state["auto_moves_ms"] = 250;
    WiredCamera cam(state);
    Camera camera(tools_);
    ShownWindow window(camera);
    window.view->poller().setTiming({60000, 60000});
    camera.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(camera.status().kind, Camera::Status::connected, 30000);
    QSet<qint64> seen{valueOf(camera, "exposure")};
    connect(&camera, &Camera::controlsChanged, &camera,
            [&] { seen.insert(valueOf(camera, "exposure")); });
    QTRY_VERIFY2_WITH_TIMEOUT(
        seen.size() >= 4, qPrintable(QString("exposure times seen: %1").arg(seen.size())), 10000);
}

// The USB device's runtime power state ("active", "suspended").
QString powerState(const QString& port) {
    QFile status("/sys/bus/usb/devices/" + port + "/power/runtime_status");
    return status.open(QIODevice::ReadOnly) ? QString::fromUtf8(status.readAll()).trimmed()
                                            : QString();
}

// With autosuspend allowed (as laptops' power settings do), the camera stays
// awake while the window shows it (its watch and its preview hold the node)
// and suspends once the window is closed: nothing of ours holds it then.
void WindowOnDriverTest::theCameraSleepsOnceTheWindowCloses() {
    WiredCamera cam(sim::default_state());
    const QString power = QStringLiteral("/sys/bus/usb/devices/1-1/power/");
    for (auto [file, value] : {std::pair{"autosuspend_delay_ms", "500"}, {"control", "auto"}}) {
        QFile setting(power + file);
        QVERIFY2(setting.open(QIODevice::WriteOnly) && setting.write(value) > 0, file);
    }
    QTRY_COMPARE_WITH_TIMEOUT(powerState("1-1"), QString("suspended"), 10000);
    {
        Camera camera(tools_);
        ShownWindow window(camera);
        window.view->setShowPreview(true);
        camera.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(camera.status().kind, Camera::Status::connected, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(framesShown(window.view) > 5, 30000);
        QTest::qWait(1500);  // three times the delay
        QCOMPARE(powerState("1-1"), QString("active"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(powerState("1-1"), QString("suspended"), 10000);
    QVERIFY2(captureProcesses().isEmpty(), qPrintable(captureProcesses().join(' ')));
}

// With no udev the keeper says so once and still finds a camera plugged
// back, by looking.
void WindowOnDriverTest::keeperWithoutUdevLooksForCameras() {
    QVERIFY(!QFile::exists("/run/udev/control"));
    WiredCamera cam(sim::default_state());
    QString id = QString::fromStdString(
        sim::json::parse(cam.vuxactl({"cameras", "--json"}).out)[0]["id"].get<std::string>());
    QSettings().setValue("keptByCamera/" + id + "/zoom", "[250]");
    logged().clear();
    Keeper keeper({keeperTool_, {}, tools_.presets});
    DeviceEvents events;
    QVERIFY(!events.watchingDevices());
    connect(&events, &DeviceEvents::devicesChanged, &keeper, &Keeper::devicesChanged);
    keeper.everyCameraReturned();
    QTRY_COMPARE_WITH_TIMEOUT(current(cam, 1, 0x0B), 250, 20000);

    plug(cam, false);
    cam.sim().edit(
        [](sim::json& s) { testing_support::SimCamera::control(s, 1, 0x0B)["cur"] = 100; });
    QTest::qWait(4000);  // a look finds it gone
    keeperRuns();
    plug(cam, true);
    QTRY_COMPARE_WITH_TIMEOUT(current(cam, 1, 0x0B), 250, 20000);
    QTest::qWait(4000);
    // Not also when the USB device was there without its video nodes.
    QCOMPARE(keeperRuns().count("cameras --json"), 1);
    QCOMPARE(logged().filter("udev is not running").size(), 1);
}

// udev passes on the USB device and, a moment later, its video nodes: the
// keeper looks once per plug, and gives the camera its values back.
void WindowOnDriverTest::keeperOnUdevEventsLooksOncePerPlug() {
    udevd_.start("/usr/lib/systemd/systemd-udevd", {});
    QVERIFY(udevd_.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists("/run/udev/control"), 20000);
    WiredCamera cam(sim::default_state());
    QString id = QString::fromStdString(
        sim::json::parse(cam.vuxactl({"cameras", "--json"}).out)[0]["id"].get<std::string>());
    QSettings().setValue("keptByCamera/" + id + "/zoom", "[250]");
    Keeper keeper({keeperTool_, {}, tools_.presets});
    DeviceEvents events;
    QVERIFY(events.watchingDevices());
    connect(&events, &DeviceEvents::devicesChanged, &keeper, &Keeper::devicesChanged);
    QSignalSpy settled(&keeper, &Keeper::settled);
    keeper.everyCameraReturned();
    QVERIFY(settled.wait(20000));
    QCOMPARE(current(cam, 1, 0x0B), 250);

    for (bool in : {false, true}) {
        keeperRuns();
        // Back with its settings lost, as after a power cut.
        if (in)
            cam.sim().edit(
                [](sim::json& s) { testing_support::SimCamera::control(s, 1, 0x0B)["cur"] = 100; });
        plug(cam, in);
        QTest::qWait(5000);  // the video nodes' events, and any look they bring
        QCOMPARE(keeperRuns().count("cameras --json"), 1);
    }
    QTRY_COMPARE_WITH_TIMEOUT(current(cam, 1, 0x0B), 250, 20000);
}

QTEST_MAIN(WindowOnDriverTest)
#include "window_on_driver_test.moc"
