// The background keeper against the simulated camera and the real vuxactl:
// what it writes when cameras return, and when it writes nothing.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include "Keeper.h"
#include "ModelSupport.h"
#include "platform/DeviceEvents.h"

using model_support::Rig;

class KeeperTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void restoresEachReturningCameraInOrder();
    void theSimulatedCamerasPlugsAreDeviceEvents();
    void restoresEachOfTwoCamerasThatShareASerial();
    void keepsOffOrNothingKeptWritesNothing();
    void cameraNotReadyYetIsRestoredAtTheNextEvent();
    void stepsAsideForTheWindow();
    void wakeComesOnlyFromTheLoginManager();
};

namespace {

// Camera A1 with kept values, and a second camera (1-2) with none.
void twoCameras(Rig& rig) {
    rig.camera.edit([](sim::json& s) {
        sim::json a = s, b = s;
        a["serial"] = "A1";
        s = sim::json{{"cameras", sim::json::array({a, b})}};
    });
    QSettings settings;
    settings.setValue("keptByCamera/A1/zoom", "[250]");
    settings.setValue("keptByCamera/A1/focus", "[300]");
    settings.setValue("keptByCamera/A1/focus-auto", "[false]");
    settings.sync();
}

void plug(Rig& rig, int camera, bool in) {
    rig.camera.edit([&](sim::json& s) { s["cameras"][camera]["connected"] = in; });
}

// Every control of a camera back at its default, as after a power cut.
void resetCamera(Rig& rig, int camera) {
    rig.camera.edit([&](sim::json& s) {
        for (sim::json& c : s["cameras"][camera]["controls"])
            if (c.contains("def")) c["cur"] = c["def"];
    });
}

sim::json cur(Rig& rig, int camera, int unit, int selector) {
    sim::json state = sim::camera_at(rig.camera.state(), camera);
    for (const sim::json& c : state["controls"])
        if (c["unit"] == unit && c["selector"] == selector) return c["cur"];
    return nullptr;
}

// Waits for the keeper to finish what `event` began.
void settle(Keeper& keeper, const std::function<void()>& event) {
    QSignalSpy settled(&keeper, &Keeper::settled);
    event();
    QVERIFY(settled.wait(20000));
}

const QStringList RESTORED = {"set focus-auto off", "set focus 300", "set zoom 250"};

}  // namespace

void KeeperTest::init() {
    QCoreApplication::setOrganizationName("Pellworth");
    QCoreApplication::setApplicationName("Vuxa Control Keeper Tests");
}

void KeeperTest::restoresEachReturningCameraInOrder() {
    Rig rig;
    twoCameras(rig);
    Keeper keeper(rig.tools);
    keeper.setSettleTime(10);

    // At login: the modes first, then what they unlocked, then the rest.
    settle(keeper, [&] { keeper.everyCameraReturned(); });
    QCOMPARE(rig.writes(), RESTORED);
    QCOMPARE(cur(rig, 0, 1, 0x0B), 250);
    QCOMPARE(cur(rig, 1, 1, 0x0B), 100);

    // Unplugged, reset, plugged back: written again, once each.
    plug(rig, 0, false);
    settle(keeper, [&] { keeper.devicesChanged(); });
    resetCamera(rig, 0);
    plug(rig, 0, true);
    QFile::remove(rig.vuxactlLog);
    settle(keeper, [&] { keeper.devicesChanged(); });
    QCOMPARE(rig.writes(), RESTORED);
    QCOMPARE(cur(rig, 0, 1, 0x0B), 250);

    // Away and back before the keeper looked: the port it left by tells.
    resetCamera(rig, 0);
    QFile::remove(rig.vuxactlLog);
    settle(keeper, [&] { keeper.devicesChanged({"1-1"}); });
    QCOMPARE(rig.writes(), RESTORED);

    // The other camera has nothing kept: it comes and goes untouched, and
    // A1, still there, is not written again.
    QFile::remove(rig.vuxactlLog);
    for (bool in : {false, true}) {
        plug(rig, 1, in);
        settle(keeper, [&] { keeper.devicesChanged(); });
    }
    QCOMPARE(rig.writes(), QStringList());
    QCOMPARE(rig.looks(), 2);
    QCOMPARE(rig.listings(), 0);
}

// The simulated camera sends no device events: its state file saying a
// camera went, or came back, stands in for them, as wired in the keeper.
void KeeperTest::theSimulatedCamerasPlugsAreDeviceEvents() {
    Rig rig;
    twoCameras(rig);
    Keeper keeper(rig.tools);
    DeviceEvents events;
    QSignalSpy changed(&events, &DeviceEvents::devicesChanged);
    connect(&events, &DeviceEvents::devicesChanged, &keeper, &Keeper::devicesChanged);
    settle(keeper, [&] { keeper.everyCameraReturned(); });
    QTest::qWait(200);  // its runs rewrite the file, plugging nothing
    QCOMPARE(changed.count(), 0);

    plug(rig, 0, false);
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toStringList(), QStringList{"1-1"});
    resetCamera(rig, 0);
    QFile::remove(rig.vuxactlLog);
    plug(rig, 0, true);
    QTRY_COMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toStringList(), QStringList{});
    QTRY_COMPARE_WITH_TIMEOUT(cur(rig, 0, 1, 0x0B), 250, 20000);
    QTRY_COMPARE(rig.writes(), RESTORED);
}

// Two cameras with one serial number are told apart by their ports: each
// gets its own kept values, at login and when it alone comes back.
void KeeperTest::restoresEachOfTwoCamerasThatShareASerial() {
    Rig rig;
    rig.camera.edit([](sim::json& s) {
        s["serial"] = "SAME1";
        s = sim::json{{"cameras", sim::json::array({s, s})}};
    });
    QSettings settings;
    settings.setValue("keptByCamera/1-1/zoom", "[250]");
    settings.setValue("keptByCamera/1-2/zoom", "[300]");
    settings.sync();
    // The other cases find nothing kept for 1-2.
    auto forget = qScopeGuard([] {
        QSettings after;
        after.remove("keptByCamera/1-1");
        after.remove("keptByCamera/1-2");
    });
    Keeper keeper(rig.tools);
    keeper.setSettleTime(10);

    settle(keeper, [&] { keeper.everyCameraReturned(); });
    QCOMPARE(cur(rig, 0, 1, 0x0B), 250);
    QCOMPARE(cur(rig, 1, 1, 0x0B), 300);

    plug(rig, 1, false);
    settle(keeper, [&] { keeper.devicesChanged(); });
    resetCamera(rig, 1);
    plug(rig, 1, true);
    settle(keeper, [&] { keeper.devicesChanged(); });
    QCOMPARE(cur(rig, 1, 1, 0x0B), 300);
    QCOMPARE(cur(rig, 0, 1, 0x0B), 250);
}

void KeeperTest::keepsOffOrNothingKeptWritesNothing() {
    Rig rig;
    twoCameras(rig);
    resetCamera(rig, 0);
    QSettings().setValue("keepMySettings", false);
    Keeper keeper(rig.tools);
    keeper.setSettleTime(10);
    settle(keeper, [&] { keeper.everyCameraReturned(); });
    QCOMPARE(rig.writes(), QStringList());
    QCOMPARE(rig.looks(), 1);
    QCOMPARE(rig.listings(), 0);  // not even read: nothing to give back
}

// Listed, but not answering yet (its driver still starting): the restore
// waits for the next event instead of taking the camera for done.
void KeeperTest::cameraNotReadyYetIsRestoredAtTheNextEvent() {
    Rig rig;
    twoCameras(rig);
    resetCamera(rig, 0);
    rig.camera.edit([](sim::json& s) { s["cameras"][0]["unplug_after"] = 0; });
    Keeper keeper(rig.tools);
    keeper.setSettleTime(10);
    settle(keeper, [&] { keeper.everyCameraReturned(); });
    QCOMPARE(rig.writes(), QStringList());
    QCOMPARE(rig.listings(), 1);

    rig.camera.edit([](sim::json& s) { s["cameras"][0].erase("unplug_after"); });
    settle(keeper, [&] { keeper.devicesChanged(); });
    QCOMPARE(rig.writes(), RESTORED);
}

void KeeperTest::stepsAsideForTheWindow() {
    Rig rig;
    twoCameras(rig);
    resetCamera(rig, 0);
    Keeper keeper(rig.tools);
    keeper.setSettleTime(10);
    keeper.setInCharge(false);
    keeper.everyCameraReturned();
    keeper.devicesChanged();
    QTest::qWait(300);
    QCOMPARE(rig.vuxactlRuns(), QStringList());

    // Back in charge: it finishes what the window left (A1 at its defaults),
    // and writes nothing to the camera with nothing kept.
    settle(keeper, [&] { keeper.setInCharge(true); });
    QCOMPARE(rig.writes(), RESTORED);
    QCOMPARE(cur(rig, 1, 1, 0x0B), 100);
    // With every kept value in place, taking over costs listings, no write.
    keeper.setInCharge(false);
    QFile::remove(rig.vuxactlLog);
    settle(keeper, [&] { keeper.setInCharge(true); });
    QCOMPARE(rig.writes(), QStringList());
    QCOMPARE(rig.listings(), 1);

    // Stepping aside mid-restore ends the restore's runs at once: the slow
    // camera hears nothing more.
    plug(rig, 0, false);
    settle(keeper, [&] { keeper.devicesChanged(); });
    resetCamera(rig, 0);
    QFile::remove(rig.vuxactlLog);
    plug(rig, 0, true);
    rig.camera.edit([](sim::json& s) { s["cameras"][0]["delay_ms"] = 50; });
    keeper.devicesChanged();
    QTRY_VERIFY_WITH_TIMEOUT(rig.listings() == 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(rig.camera.trace().size() > 4, 10000);
    keeper.setInCharge(false);
    QTest::qWait(200);
    size_t heard = rig.camera.trace().size();
    QTest::qWait(1000);
    QCOMPARE(rig.camera.trace().size(), heard);
    QCOMPARE(rig.writes(), QStringList());
}

// A private bus stands in for the system bus: wake comes from whoever owns
// the login manager's name, and from nobody else.
void KeeperTest::wakeComesOnlyFromTheLoginManager() {
    QProcess bus;
    bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    QVERIFY2(bus.waitForReadyRead(10000), "no dbus-daemon");
    QString address = QString::fromUtf8(bus.readLine()).trimmed();
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
    DeviceEvents events;
    QSignalSpy woke(&events, &DeviceEvents::woke);

    auto sleepSignal = [](QDBusConnection& from, bool sleeping) {
        QDBusMessage signal = QDBusMessage::createSignal(
            "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
        signal << sleeping;
        QVERIFY(from.send(signal));
    };
    QDBusConnection impostor = QDBusConnection::connectToBus(address, "impostor");
    QVERIFY(impostor.isConnected());
    sleepSignal(impostor, false);
    QDBusConnection login = QDBusConnection::connectToBus(address, "login1");
    QVERIFY(login.registerService("org.freedesktop.login1"));
    sleepSignal(login, true);  // going to sleep: nothing to do yet
    QTest::qWait(500);
    QCOMPARE(woke.count(), 0);
    sleepSignal(login, false);
    QVERIFY(woke.wait(5000));
    QCOMPARE(woke.count(), 1);

    QDBusConnection::disconnectFromBus("impostor");
    QDBusConnection::disconnectFromBus("login1");
    bus.terminate();
    bus.waitForFinished();
}

QTEST_GUILESS_MAIN(KeeperTest)
#include "keeper_test.moc"
