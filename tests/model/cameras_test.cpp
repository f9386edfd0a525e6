// Several cameras, and a camera that stops answering: the camera model with
// the real tool against a simulated camera file that holds two cameras.
#include <QtTest>

#include "Camera.h"
#include "ModelSupport.h"
#include "Poller.h"

using model_support::Rig;

class CamerasTest : public QObject {
    Q_OBJECT
  private slots:
    void keptValuesReachOnlyTheirCamera();
    void choosingACameraAddressesItAndIsRemembered();
    void cameraThatStopsAnsweringIsShownSoAndRecovers();
    void cameraSlowerThanTheWatchdogIsNotAnswering();
    void cameraThatAnswersNoReadIsNotAnswering();
    void unusableCameraIsShownWithItsReasonAndNeverReplaced();
    void pollsListTheCamerasOnlyWhenTheyMayHaveChanged();
};

// Camera "A1" (zoom 100) and camera "1-2", a port path for want of a serial
// (zoom 300): "1-2" comes first by id.
static void twoCameras(Rig& rig, bool a, bool b) {
    rig.camera.edit([&](sim::json& s) {
        if (!s.contains("cameras")) {
            sim::json first = s, second = s;
            first["serial"] = "A1";
            second["controls"][6]["cur"] = 300;
            s = sim::json{{"cameras", sim::json::array({first, second})}};
        }
        s["cameras"][0]["connected"] = a;
        s["cameras"][1]["connected"] = b;
    });
}

static sim::json& cameraA(sim::json& s) {
    return s["cameras"][0];
}

static void settle(Camera& camera) {
    bool done = false;
    camera.refresh([&] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle(), 20000);
}

// The writes the trace shows for the camera with `id`.
static QStringList writesTo(const Rig& rig, const QString& id) {
    QStringList out;
    for (const std::string& line : rig.camera.trace()) {
        QString text = QString::fromStdString(line);
        if (text.startsWith("[" + id + "] SET_CUR")) out << text.section(' ', 2, 3);
    }
    return out;
}

void CamerasTest::keptValuesReachOnlyTheirCamera() {
    Rig rig;
    twoCameras(rig, true, false);
    Camera camera(rig.tools);
    settle(camera);
    QCOMPARE(camera.currentCamera(), QString("A1"));
    camera.setAutofocus(false);
    camera.set("focus", Value::number(300));
    camera.set("zoom", Value::number(250));
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle(), 20000);
    QCOMPARE(camera.keptValues().size(), 3);

    // A away, B (at its defaults) there: B is shown and given nothing.
    twoCameras(rig, false, true);
    rig.camera.clear_trace();
    settle(camera);
    settle(camera);
    QCOMPARE(camera.currentCamera(), QString("1-2"));
    QCOMPARE(camera.status().kind, Camera::Status::connected);
    QCOMPARE(camera.number("zoom"), 300);
    QVERIFY(camera.keptValues().isEmpty());
    QCOMPARE(writesTo(rig, "1-2"), QStringList());
    QVERIFY(!camera.message().has_value());

    // A back, at its defaults: the remembered choice, restored; B untouched.
    rig.camera.edit([](sim::json& s) {
        for (auto& c : cameraA(s)["controls"])
            if (c.contains("def")) c["cur"] = c["def"];
    });
    twoCameras(rig, true, true);
    settle(camera);
    QTRY_VERIFY_WITH_TIMEOUT(camera.message().has_value(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle(), 20000);
    QCOMPARE(camera.currentCamera(), QString("A1"));
    QCOMPARE(camera.message(), std::optional<QString>("Restored your camera settings"));
    QCOMPARE(writesTo(rig, "1-2"), QStringList());
    QCOMPARE(writesTo(rig, "A1").size(), 3);
    QCOMPARE(camera.number("zoom"), 250);
    QCOMPARE(sim::camera_at(rig.camera.state(), 1)["controls"][6]["cur"], 300);
}

void CamerasTest::choosingACameraAddressesItAndIsRemembered() {
    Rig rig;
    twoCameras(rig, true, true);
    Camera camera(rig.tools);
    QSignalSpy changes(&camera, &Camera::camerasChanged);
    settle(camera);
    QCOMPARE(camera.cameras().size(), 2);
    QCOMPARE(camera.currentCamera(), QString("1-2"));  // the first by id
    QVERIFY(changes.count() >= 1);
    QCOMPARE(camera.currentCameraInfo()->node,
             QString::fromStdString("vuxa-sim:" + rig.camera.state_path() + "#1-2"));

    // A write made before the switch still goes to the camera it was made on.
    camera.set("zoom", Value::number(222));
    camera.chooseCamera("A1");
    QCOMPARE(camera.currentCamera(), QString("A1"));
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle() && camera.number("zoom") == 100, 20000);
    camera.set("zoom", Value::number(150));
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle(), 20000);
    QCOMPARE(writesTo(rig, "1-2"), QStringList({"unit=1 selector=0x0B"}));
    QCOMPARE(writesTo(rig, "A1"), QStringList({"unit=1 selector=0x0B"}));
    sim::json state = rig.camera.state();
    QCOMPARE(sim::camera_at(state, 0)["controls"][6]["cur"], 150);
    QCOMPARE(sim::camera_at(state, 1)["controls"][6]["cur"], 222);

    Camera again(rig.tools);
    settle(again);
    QCOMPARE(again.currentCamera(), QString("A1"));
}

void CamerasTest::cameraThatStopsAnsweringIsShownSoAndRecovers() {
    Rig rig;
    Camera camera(rig.tools);
    Poller poller(camera);
    poller.setTiming({200, 200});
    poller.start();
    QTRY_COMPARE_WITH_TIMEOUT(camera.status().kind, Camera::Status::connected, 20000);
    rig.camera.edit([](sim::json& s) { s["delay_ms"] = 60000; });
    QTRY_COMPARE_WITH_TIMEOUT(camera.status().kind, Camera::Status::notAnswering, 20000);
    QVERIFY2(camera.status().message.startsWith("The camera did not answer in time"),
             qPrintable(camera.status().message));
    // It goes on asking at the normal pace.
    int looks = rig.looks();
    QTRY_VERIFY_WITH_TIMEOUT(rig.looks() >= looks + 2, 20000);
    QCOMPARE(camera.status().kind, Camera::Status::notAnswering);
    rig.camera.edit([](sim::json& s) { s["delay_ms"] = 0; });
    QTRY_COMPARE_WITH_TIMEOUT(camera.status().kind, Camera::Status::connected, 20000);
    QCOMPARE(camera.number("zoom"), 100);
    poller.cancel();
}

// A listing slower than the watchdog (requests queued behind another
// program's that time out) is a camera not answering, not a missing one.
void CamerasTest::cameraSlowerThanTheWatchdogIsNotAnswering() {
    Rig rig;
    Camera camera(rig.tools);
    settle(camera);
    QCOMPARE(camera.status().kind, Camera::Status::connected);
    camera.runner().setWatchdog(300);
    rig.camera.edit([](sim::json& s) { s["delay_ms"] = 500; });
    settle(camera);
    QCOMPARE(camera.status().kind, Camera::Status::notAnswering);
    QCOMPARE(camera.status().message, QString("The camera did not answer in time."));
}

void CamerasTest::cameraThatAnswersNoReadIsNotAnswering() {
    Rig rig;
    rig.camera.refuse("*", "*", "GET_CUR");
    Camera camera(rig.tools);
    settle(camera);
    QCOMPARE(camera.status().kind, Camera::Status::notAnswering);
    QCOMPARE(camera.status().message, QString("Couldn't read any of the camera's settings."));
    QVERIFY(camera.controls().isEmpty());
}

// The first camera by id ("1-2") cannot be used: it stays the current one,
// shown with the reason, and nothing meant for it reaches "A1".
void CamerasTest::unusableCameraIsShownWithItsReasonAndNeverReplaced() {
    Rig rig;
    twoCameras(rig, true, true);
    rig.camera.edit([](sim::json& s) { s["cameras"][1]["node_fault"] = "io"; });
    Camera camera(rig.tools);
    settle(camera);
    QCOMPARE(camera.currentCamera(), QString("1-2"));
    QCOMPARE(camera.status().kind, Camera::Status::unusable);
    QVERIFY2(camera.status().message.startsWith("cannot query vuxa-sim:"),
             qPrintable(camera.status().message));
    QVERIFY(camera.controls().isEmpty());
    camera.set("zoom", Value::number(222));
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle(), 20000);
    QCOMPARE(writesTo(rig, "A1"), QStringList());
    QCOMPARE(sim::camera_at(rig.camera.state(), 0)["controls"][6]["cur"], 100);

    // Usable again: its own values, read.
    rig.camera.edit([](sim::json& s) { s["cameras"][1].erase("node_fault"); });
    settle(camera);
    QCOMPARE(camera.status().kind, Camera::Status::connected);
    QCOMPARE(camera.number("zoom"), 300);
}

// Between device events a poll is one listing: the cameras are listed again
// when the one shown cannot be read, and once the safety interval is over.
void CamerasTest::pollsListTheCamerasOnlyWhenTheyMayHaveChanged() {
    Rig rig;
    twoCameras(rig, true, false);
    Camera camera(rig.tools);
    Poller poller(camera);
    poller.setTiming({50, 50});
    poller.start();
    QTRY_VERIFY_WITH_TIMEOUT(rig.listings() >= 6, 20000);
    QCOMPARE(rig.looks(), 1);

    // A1 goes and 1-2 comes, with no device event: the failed listing looks.
    twoCameras(rig, false, true);
    QTRY_COMPARE_WITH_TIMEOUT(camera.currentCamera(), QString("1-2"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(camera.number("zoom"), 300, 20000);  // 1-2's own listing
    QCOMPARE(camera.status().kind, Camera::Status::connected);
    int looks = rig.looks(), listings = rig.listings();
    QTRY_VERIFY_WITH_TIMEOUT(rig.listings() >= listings + 4, 20000);
    QCOMPARE(rig.looks(), looks);

    // One plugged in beside it shows once the cameras are due a look.
    camera.setCamerasMaxAge(300);
    twoCameras(rig, true, true);
    QTRY_COMPARE_WITH_TIMEOUT(camera.cameras().size(), 2, 20000);
    QCOMPARE(camera.currentCamera(), QString("A1"));  // the first one seen is the choice
    poller.cancel();
}

QTEST_MAIN(CamerasTest)
#include "cameras_test.moc"
