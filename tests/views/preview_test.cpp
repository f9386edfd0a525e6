// The preview against the real capture program and the simulated camera's
// GStreamer device (loaded through GST_PLUGIN_PATH).
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "Camera.h"
#include "Preview.h"

#include "platform/Spinner.h"
#include "process.h"
#include "sim_camera.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

class PreviewTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void findVuxaPicksTheFirstExternalMatch();
    void nodeTellsTwoCamerasOfOneNameApart();
    void deviceFoundAtOnceRuns();
    void aCaptureThatDiesIsReplaced();
    void framesComeAtThePanesSize();
    void framesFollowTheScreensScale();
    void deviceAppearingLaterIsFoundByTheThirdLookup();
    void noDeviceAfterSixLookups();
    void cancellationShortensTheWaits();
    void deniedAccess();
    void stopDuringStartStaysIdle();
    void paneFollowsTheConnection();
    void pictureHeldElsewhereComesBackByItself();
    void minimisedWindowHoldsNoStream();
    void pictureSharedThroughPipeWire();
    void panePlaceholders();
    void placeholderWrapsWithinThePane();

  private:
    void plug(bool connected);
    std::unique_ptr<testing_support::SimCamera> camera_;
};

// Whether the device list shows the one simulated camera, plugged, or none:
// the cameras of a test that made several may still be listed a moment
// after it put the one back, and a preview started then would take one.
static bool listedAs(bool connected) {
    QList<platform::VideoDevice> devices = platform::videoDevices();
    devices.removeIf([](const platform::VideoDevice& d) { return !Preview::findVuxa({d}); });
    if (!connected) return devices.isEmpty();
    return devices.size() == 1 && !devices.front().node.contains('#');
}

void PreviewTest::initTestCase() {
    // One simulated camera for the process: the device provider follows the
    // state file it found when the device monitor started.
    camera_ = std::make_unique<testing_support::SimCamera>();
    qputenv("VUXA_SIMULATOR", QByteArray::fromStdString(camera_->state_path()));
    qunsetenv("VUXA_SIMULATOR_TRACE");
}

void PreviewTest::init() {
    plug(true);
}

void PreviewTest::plug(bool connected) {
    camera_->edit([&](sim::json& s) { s["connected"] = connected; });
    QTRY_VERIFY_WITH_TIMEOUT(listedAs(connected), 10000);
}

// The mean grey of the next frames a preview shows.
static double meanGrey(Preview& preview) {
    QSignalSpy frames(preview.frames(), &platform::VideoFrames::changed);
    if (!frames.wait(10000) || (frames.count() < 3 && !frames.wait(10000))) return -1;
    QImage image = preview.frames()->current().scaled(64, 36);
    double sum = 0;
    for (int y = 0; y < image.height(); y++)
        for (int x = 0; x < image.width(); x++) sum += qGray(image.pixel(x, y));
    return sum / (image.width() * image.height());
}

void PreviewTest::nodeTellsTwoCamerasOfOneNameApart() {
    sim::json single = camera_->state();
    auto restore = qScopeGuard([&] { camera_->save(single); });
    camera_->edit([](sim::json& s) {
        sim::json dark = s, bright = s;
        dark["serial"] = "DARK";
        dark["controls"][8]["cur"] = -64;  // brightness
        bright["controls"][8]["cur"] = 64;
        s = sim::json{{"cameras", sim::json::array({dark, bright})}};
    });
    QString base = QStringLiteral("vuxa-sim:") + QString::fromStdString(camera_->state_path());
    // The device list follows the cameras as they come, as udev's does.
    QList<platform::VideoDevice> devices;
    QTRY_VERIFY_WITH_TIMEOUT((devices = platform::videoDevices()).size() == 2, 10000);
    QVERIFY(Preview::findNode(devices, base + "#1-1").has_value());
    QVERIFY(Preview::findNode(devices, base + "#1-2").has_value());
    QVERIFY(!Preview::findNode(devices, base).has_value());
    QVERIFY(!Preview::findNode(devices, QString()).has_value());
    for (const platform::VideoDevice& d : devices)
        QCOMPARE(d.name, QString("Vuxa Core (simulated)"));

    Preview preview;
    preview.start(base + "#1-1");
    QTRY_COMPARE_WITH_TIMEOUT(preview.state(), Preview::State::running, 5000);
    double dark = meanGrey(preview);
    preview.start(base + "#1-2");
    QTRY_COMPARE_WITH_TIMEOUT(preview.state(), Preview::State::running, 5000);
    double bright = meanGrey(preview);
    QVERIFY2(dark >= 0 && bright > dark + 40,
             qPrintable(QString("dark %1, bright %2").arg(dark).arg(bright)));
    // A camera without a video device of its own shows none, never another's.
    preview.start(QString());
    QTRY_COMPARE_WITH_TIMEOUT(preview.state(), Preview::State::noVideo, 15000);
    preview.stop();
}

void PreviewTest::findVuxaPicksTheFirstExternalMatch() {
    QList<platform::VideoDevice> devices = platform::videoDevices();
    QVERIFY(!devices.isEmpty());
    std::optional<platform::VideoDevice> found = Preview::findVuxa(devices);
    QVERIFY(found.has_value());
    QCOMPARE(found->name, QString("Vuxa Core (simulated)"));
    QVERIFY(!Preview::findVuxa({}).has_value());
}

void PreviewTest::deviceFoundAtOnceRuns() {
    Preview preview;
    QSignalSpy frames(preview.frames(), &platform::VideoFrames::changed);
    QElapsedTimer clock;
    clock.start();
    preview.start();
    QTRY_COMPARE_WITH_TIMEOUT(preview.state(), Preview::State::running, 5000);
    QCOMPARE(preview.lookups(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 3, 20000);
    QCOMPARE(preview.frames()->current().size(), QSize(1280, 720));
    preview.stop();
    QCOMPARE(preview.state(), Preview::State::idle);
}

// The picture is taken by a process of its own; one that dies mid-stream
// (killed, or crashed in a driver) is replaced, and the picture goes on.
// Stopped, the preview leaves no capture behind.
void PreviewTest::aCaptureThatDiesIsReplaced() {
    using testing_support::children_named;
    // The one capture running, by number; 0 while there is none or several.
    auto onlyCapture = [] {
        std::vector<int> captures = children_named("vuxa-capture");
        return captures.size() == 1 ? captures.front() : 0;
    };
    // An earlier test's capture may still be ending.
    QTRY_VERIFY_WITH_TIMEOUT(children_named("vuxa-capture").empty(), 10000);
    Preview preview;
    QSignalSpy frames(preview.frames(), &platform::VideoFrames::changed);
    preview.start();
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 3, 20000);
    int first = 0;
    QTRY_VERIFY_WITH_TIMEOUT((first = onlyCapture()) != 0, 5000);
    QCOMPARE(kill(first, SIGKILL), 0);
    auto seen = [&] {
        QStringList captures;
        for (int pid : children_named("vuxa-capture")) captures << QString::number(pid);
        return QString("state %1, captures [%2], the killed one %3")
            .arg(int(preview.state()))
            .arg(captures.join(", "))
            .arg(first);
    };
    QTRY_VERIFY2_WITH_TIMEOUT(onlyCapture() != 0 && onlyCapture() != first, qPrintable(seen()),
                              10000);
    frames.clear();
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 3, 20000);
    QCOMPARE(preview.state(), Preview::State::running);
    preview.stop();
    QTRY_VERIFY_WITH_TIMEOUT(children_named("vuxa-capture").empty(), 10000);
}

// The pane pastes each frame as it comes: the capture scales them to the
// pane, down or up, their shape kept (a box of another shape letterboxes
// them). A frame kept after the capture ended still reads: its memory goes
// only with the last image of it.
void PreviewTest::framesComeAtThePanesSize() {
    Preview preview;
    VideoView view(preview.frames());
    view.resize(640, 360);
    view.show();
    preview.start();
    QTRY_COMPARE_WITH_TIMEOUT(preview.state(), Preview::State::running, 5000);
    struct Case {
        QSize pane, frame;
    };
    for (Case c : {Case{{640, 360}, {640, 360}}, Case{{400, 400}, {400, 225}},
                   Case{{300, 100}, {177, 100}}, Case{{2000, 1500}, {2000, 1125}}}) {
        view.resize(c.pane);
        QTRY_COMPARE_WITH_TIMEOUT(preview.frames()->current().size(), c.frame, 10000);
        // Painted where it lies, pixel for pixel, black around it.
        const QImage frame = preview.frames()->current();
        QImage painted = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QPoint corner((c.pane.width() - c.frame.width()) / 2,
                      (c.pane.height() - c.frame.height()) / 2);
        for (QPoint at : {QPoint(0, 0), QPoint(c.frame.width() / 2, c.frame.height() / 2),
                          QPoint(c.frame.width() - 1, c.frame.height() - 1)})
            QCOMPARE(painted.pixel(corner + at), frame.pixel(at));
        if (corner.y() > 0) QCOMPARE(painted.pixel(c.pane.width() / 2, 0), qRgb(0, 0, 0));
        if (corner.x() > 0) QCOMPARE(painted.pixel(0, c.pane.height() / 2), qRgb(0, 0, 0));
    }
    const QImage kept = preview.frames()->current();
    const QRgb middle = kept.pixel(640, 360);
    preview.stop();
    QVERIFY(preview.frames()->current().isNull());
    QTRY_VERIFY_WITH_TIMEOUT(testing_support::children_named("vuxa-capture").empty(), 10000);
    QCOMPARE(kept.pixel(640, 360), middle);
}

// A window moved to a screen of another scale: the frames follow the pane's
// device pixels, though Qt 6.4 keeps its size in points and sends no resize
// (6.8's offscreen screens keep its size in device pixels).
void PreviewTest::framesFollowTheScreensScale() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2 || screens[0]->devicePixelRatio() == screens[1]->devicePixelRatio())
        QSKIP("needs two screens of different scales: run by views.preview_two_scales");
    Preview preview;
    VideoView view(preview.frames());
    view.resize(320, 180);
    view.show();
    preview.start();
    QTRY_COMPARE_WITH_TIMEOUT(preview.state(), Preview::State::running, 5000);
    for (QScreen* screen : {screens[1], screens[0], screens[1]}) {
        view.setScreen(screen);
        QTRY_COMPARE_WITH_TIMEOUT(view.devicePixelRatioF(), screen->devicePixelRatio(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(preview.frames()->current().size(),
                                  view.size() * view.devicePixelRatioF(), 10000);
        // Copied as it came, not scaled again in the pane.
        const QImage frame = preview.frames()->current();
        const QSize device = frame.size();
        QImage painted = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(painted.size(), device);
        for (QPoint at : {QPoint(0, 0), QPoint(device.width() / 2, device.height() / 2),
                          QPoint(device.width() - 1, device.height() - 1)})
            QCOMPARE(painted.pixel(at), frame.pixel(at));
    }
    preview.stop();
}

void PreviewTest::deviceAppearingLaterIsFoundByTheThirdLookup() {
    plug(false);
    Preview preview;
    QSignalSpy changes(&preview, &Preview::stateChanged);
    preview.start();
    QTest::qWait(1300);
    QCOMPARE(preview.state(), Preview::State::idle);  // unchanged while searching
    camera_->edit([](sim::json& s) { s["connected"] = true; });
    QTRY_COMPARE_WITH_TIMEOUT(preview.state(), Preview::State::running, 8000);
    QCOMPARE(preview.lookups(), 3);
    QCOMPARE(changes.count(), 1);
    preview.stop();
}

void PreviewTest::noDeviceAfterSixLookups() {
    plug(false);
    Preview preview;
    QElapsedTimer clock;
    clock.start();
    preview.start();
    QTRY_COMPARE_WITH_TIMEOUT(preview.state(), Preview::State::noVideo, 15000);
    QCOMPARE(preview.lookups(), 6);
    QVERIFY(clock.elapsed() >= 5000);  // five waits of a second
}

void PreviewTest::cancellationShortensTheWaits() {
    plug(false);
    Preview preview;
    QElapsedTimer clock;
    clock.start();
    preview.start();
    QTest::qWait(100);
    preview.cancelSearch();
    QTRY_COMPARE_WITH_TIMEOUT(preview.state(), Preview::State::noVideo, 15000);
    QCOMPARE(preview.lookups(), 6);  // the lookups still run, without the waits
    QVERIFY2(clock.elapsed() < 4000, "the remaining waits did not end");
}

void PreviewTest::deniedAccess() {
    int asked = 0;
    Preview::Platform denied = Preview::systemPlatform();
    denied.access = [&](const platform::VideoDevice&) {
        return asked ? platform::CameraAccess::denied : platform::CameraAccess::notDetermined;
    };
    denied.requestAccess = [&](std::function<void()> done) {
        asked++;
        QTimer::singleShot(10, done);
    };
    Preview preview(denied);
    preview.start();
    QTRY_COMPARE(preview.state(), Preview::State::denied);
    QCOMPARE(asked, 1);
    preview.start();  // asked before: no second prompt
    QTRY_VERIFY(asked == 1 && preview.lookups() == 1);
    QCOMPARE(preview.state(), Preview::State::denied);
}

void PreviewTest::stopDuringStartStaysIdle() {
    plug(false);
    Preview preview;
    preview.start();
    QTest::qWait(300);
    preview.stop();
    QCOMPARE(preview.state(), Preview::State::idle);
    camera_->edit([](sim::json& s) { s["connected"] = true; });
    QTest::qWait(2500);  // past the lookup that would have found it
    QCOMPARE(preview.state(), Preview::State::idle);
}

static bool showsSpinner(PreviewPane& pane) {
    return pane.shown() && pane.shown()->findChild<platform::Spinner*>() != nullptr;
}

void PreviewTest::paneFollowsTheConnection() {
    Camera camera({VUXACTL_PATH, {}, QDir::tempPath()});
    PreviewPane pane(camera);
    pane.resize(640, 360);
    pane.show();
    QVERIFY(showsSpinner(pane));  // connecting: only stopped
    QCOMPARE(pane.preview()->state(), Preview::State::idle);

    camera.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(pane.preview()->state(), Preview::State::running, 10000);
    auto* video = qobject_cast<VideoView*>(pane.shown());
    QVERIFY(video);
    QTRY_VERIFY_WITH_TIMEOUT(video->framesShown() > 0, 20000);

    camera_->edit([](sim::json& s) { s["connected"] = false; });
    camera.refresh();
    QTRY_VERIFY_WITH_TIMEOUT(camera.status().kind == Camera::Status::unplugged, 10000);
    QCOMPARE(pane.preview()->state(), Preview::State::idle);
    QTRY_VERIFY(showsSpinner(pane));

    pane.hide();
    pane.show();  // a controller per appearance
    QCOMPARE(pane.preview()->state(), Preview::State::idle);
}

// Another program holds the picture: the pane says so (once, as an alert),
// asks again at a calm pace, and shows the picture once it is free.
void PreviewTest::pictureHeldElsewhereComesBackByItself() {
    camera_->edit([](sim::json& s) { s["picture_taken"] = true; });
    Camera camera({VUXACTL_PATH, {}, QDir::tempPath()});
    PreviewPane pane(camera);
    pane.resize(640, 360);
    pane.show();
    camera.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(pane.preview()->state(), Preview::State::inUse, 10000);
    QStringList texts;
    for (QLabel* l : pane.shown()->findChildren<QLabel*>()) texts << l->text();
    QVERIFY(texts.contains("Camera In Use"));
    QVERIFY(texts.contains(
        "Another app is showing this camera\u2019s picture. The controls still work."));
    QPointer<QWidget> placeholder = pane.shown();
    QTest::qWait(3500);  // a retry that still finds it held changes nothing shown
    QCOMPARE(pane.preview()->state(), Preview::State::inUse);
    QCOMPARE(pane.shown(), placeholder.data());
    QVERIFY(camera.status().kind == Camera::Status::connected);  // the controls still work

    camera_->edit([](sim::json& s) { s.erase("picture_taken"); });
    QTRY_COMPARE_WITH_TIMEOUT(pane.preview()->state(), Preview::State::running, 10000);
    auto* video = qobject_cast<VideoView*>(pane.shown());
    QVERIFY(video);
    QTRY_VERIFY_WITH_TIMEOUT(video->framesShown() > 0, 20000);
}

// The stream runs only while someone can see the picture: a minimised
// window lets the camera go (the device sees no consumer), and restored it
// shows the picture again.
void PreviewTest::minimisedWindowHoldsNoStream() {
    Camera camera({VUXACTL_PATH, {}, QDir::tempPath()});
    QWidget window;
    auto* pane = new PreviewPane(camera, &window);
    (new QVBoxLayout(&window))->addWidget(pane);
    window.resize(640, 360);
    window.show();
    camera.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(pane->preview()->state(), Preview::State::running, 10000);
    QString showing = QString::fromStdString(camera_->state_path()) + ".showing";
    QTRY_VERIFY(QFile::exists(showing));

    window.showMinimized();
    QTRY_VERIFY(!QFile::exists(showing));
    QCOMPARE(pane->preview()->state(), Preview::State::idle);

    window.showNormal();
    QTRY_COMPARE_WITH_TIMEOUT(pane->preview()->state(), Preview::State::running, 10000);
    QTRY_VERIFY(QFile::exists(showing));
}

// The mean colour of the next frames a preview shows.
static QColor meanColour(Preview& preview) {
    QSignalSpy frames(preview.frames(), &platform::VideoFrames::changed);
    if (!frames.wait(10000) || (frames.count() < 3 && !frames.wait(10000))) return {};
    QImage image =
        preview.frames()->current().scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.pixelColor(0, 0);
}

// A helper program that ends with the test, even one a failed check aborted.
static void endsWithTheTest(QProcess& process) {
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

static bool sharedListed(const QString& node) {
    std::optional<platform::VideoDevice> device = Preview::findNode(platform::videoDevices(), node);
    return device && device->shared;
}

// Where the session's PipeWire offers the camera (here a node that carries
// the simulated camera's path and a green picture), the preview takes the
// picture from there, beside another program that takes it too; once
// PipeWire no longer offers it, straight from the device. Needs a PipeWire
// session: views.preview_pipewire runs it inside one.
void PreviewTest::pictureSharedThroughPipeWire() {
    if (qEnvironmentVariableIsEmpty("VUXA_TEST_PIPEWIRE"))
        QSKIP("needs a PipeWire session of its own: run through pipewire_session.sh");
    std::optional<platform::VideoDevice> camera = Preview::findVuxa(platform::videoDevices());
    QVERIFY(camera && !camera->shared);
    QProcess offered;
    endsWithTheTest(offered);
    offered.setProcessChannelMode(QProcess::ForwardedChannels);
    offered.start(
        "gst-launch-1.0",
        {"-q", "videotestsrc", "is-live=true", "pattern=solid-color", "foreground-color=0xff00c000",
         "!", "video/x-raw,format=YUY2,width=320,height=180,framerate=30/1", "!", "pipewiresink",
         "mode=provide",
         "stream-properties=props,media.class=Video/Source,node.name=vuxa-test-camera,"
         "api.v4l2.path=\"" +
             camera->node + "\""});
    auto end = qScopeGuard([&] {
        offered.kill();
        offered.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(sharedListed(camera->node), 15000);

    // Another program has the picture already (ten seconds of it); ours
    // joins, and both go on.
    QProcess other;
    endsWithTheTest(other);
    other.start(
        "gst-launch-1.0",
        {"-q", "pipewiresrc", "target-object=vuxa-test-camera",
         "stream-properties=props,media.type=Video,media.category=Capture,media.role=Camera",
         "num-buffers=300", "!", "video/x-raw", "!", "fakesink"});
    QVERIFY(other.waitForStarted());
    Preview preview;
    preview.start(camera->node);
    QTRY_COMPARE_WITH_TIMEOUT(preview.state(), Preview::State::running, 10000);
    QSignalSpy frames(preview.frames(), &platform::VideoFrames::changed);
    QColor shared = meanColour(preview);
    QVERIFY2(shared.green() > 150 && shared.red() < 60 && shared.blue() < 60,
             qPrintable(shared.name()));
    QCOMPARE(other.state(), QProcess::Running);
    QTRY_COMPARE_WITH_TIMEOUT(other.state(), QProcess::NotRunning, 30000);
    QVERIFY2(other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0,
             other.readAllStandardError().constData());
    QVERIFY2(frames.count() >= 30, qPrintable(QString::number(frames.count())));
    QCOMPARE(preview.state(), Preview::State::running);

    // PipeWire offers it no more (its node goes without a word to its
    // consumers): the picture comes from the camera's own device, by itself.
    offered.kill();
    offered.waitForFinished();
    auto fromTheDevice = [](const QColor& c) {
        return c.isValid() && c.green() < 150 && c.red() > 60;
    };
    QColor direct;
    QElapsedTimer waited;
    waited.start();
    do direct = meanColour(preview);  // waits for frames of its own
    while (!fromTheDevice(direct) && waited.elapsed() < 30000);
    QVERIFY2(fromTheDevice(direct), qPrintable(direct.name()));
    QCOMPARE(preview.state(), Preview::State::running);
    QTRY_VERIFY_WITH_TIMEOUT(!sharedListed(camera->node), 10000);
    preview.stop();
}

// The pane starts its search once its window is exposed, which a busy machine
// may deliver late: a cancel before that would be undone by the start.
static void cancelOnceSearching(PreviewPane& pane) {
    QTRY_VERIFY(pane.preview()->lookups() > 0);
    pane.preview()->cancelSearch();
}

void PreviewTest::panePlaceholders() {
    Camera camera({VUXACTL_PATH, {}, QDir::tempPath()});
    bool done = false;
    camera.refresh([&] { done = true; });
    QTRY_VERIFY(done);

    Preview::Platform none = Preview::systemPlatform();
    none.videoInputs = [] { return QList<platform::VideoDevice>(); };
    PreviewPane empty(camera, none);
    empty.show();
    cancelOnceSearching(empty);
    QTRY_COMPARE(empty.preview()->state(), Preview::State::noVideo);
    QStringList texts;
    for (QLabel* l : empty.shown()->findChildren<QLabel*>()) texts << l->text();
    QVERIFY(texts.contains("No Video"));
    // This platform's words: no Mac here, and no button that could do nothing.
    QVERIFY(texts.contains(
        "The Vuxa\u2019s video feed isn\u2019t showing up as a camera on this computer."));
    QVERIFY(empty.shown()->findChildren<QPushButton*>().isEmpty());

    Preview::Platform locked = Preview::systemPlatform();
    locked.access = [](const platform::VideoDevice&) { return platform::CameraAccess::denied; };
    PreviewPane denied(camera, locked);
    denied.show();
    QTRY_COMPARE(denied.preview()->state(), Preview::State::denied);
    texts.clear();
    for (QLabel* l : denied.shown()->findChildren<QLabel*>()) texts << l->text();
    QVERIFY(texts.contains("Camera Access Off"));
    QVERIFY(
        texts.contains("Vuxa Control may not open the camera\u2019s video device. Add your "
                       "user to the video group, then log in again."));
    QVERIFY(denied.shown()->findChildren<QPushButton*>().isEmpty());
}

// However narrow the pane, every line of its text is inside it, and the text
// has the height its wrapped lines need.
void PreviewTest::placeholderWrapsWithinThePane() {
    Camera camera({VUXACTL_PATH, {}, QDir::tempPath()});
    bool done = false;
    camera.refresh([&] { done = true; });
    QTRY_VERIFY(done);
    Preview::Platform none = Preview::systemPlatform();
    none.videoInputs = [] { return QList<platform::VideoDevice>(); };
    PreviewPane pane(camera, none);
    pane.show();
    cancelOnceSearching(pane);
    QTRY_COMPARE(pane.preview()->state(), Preview::State::noVideo);
    // Inside the pane, and as tall as its wrapped lines.
    auto fits = [&pane](QLabel* label) {
        QRect inPane(label->mapTo(&pane, QPoint(0, 0)), label->size());
        if (inPane.left() < 0 || inPane.right() >= pane.width()) return false;
        if (!label->wordWrap()) return true;
        return label->height() >= label->fontMetrics()
                                      .boundingRect(QRect(0, 0, label->width(), 10000),
                                                    Qt::TextWordWrap | Qt::AlignCenter,
                                                    label->text())
                                      .height();
    };
    for (int width : {520, 330, 260, 180}) {
        pane.resize(width, 300);
        QTRY_COMPARE(pane.width(), width);  // the text does not hold the pane wide
        for (QLabel* label : pane.shown()->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                QTRY_VERIFY2(
                    fits(label),
                    qPrintable(QStringLiteral("%1 at width %2").arg(label->text()).arg(width)));
    }
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PreviewTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "preview_test.moc"
