// The camera's own changes followed as they happen: the real `vuxactl watch`
// on the simulated camera, its lines applied to the model with no poll.
#include <QtTest>

#include "ModelSupport.h"
#include "Watcher.h"

using model_support::Rig;

class WatchTest : public QObject {
    Q_OBJECT
  private slots:
    void anOutsideChangeArrivesWithoutAPoll();
    void runsOnlyWhileSeenAndConnected();
    void aToolThatCannotWatchLeavesThePollAlone();
};

static void reach(Camera& camera) {
    camera.refresh();
    QTRY_VERIFY_WITH_TIMEOUT(camera.status().kind == Camera::Status::connected && camera.isIdle(),
                             20000);
}

// Another program's write, and what it unlocks, show in the model at once;
// no listing is read for it.
void WatchTest::anOutsideChangeArrivesWithoutAPoll() {
    Rig rig;
    Camera camera(rig.tools);
    reach(camera);
    Watcher watcher(camera);
    watcher.setShown(true);
    QVERIFY(watcher.running());
    QTest::qWait(300);  // it has read the state and waits
    int listings = rig.listings();
    QVERIFY(camera.controls()["focus"].locked);
    QCOMPARE(rig.camera.vuxactl({"set", "zoom", "300"}).status, 0);
    QTRY_COMPARE_WITH_TIMEOUT(camera.number("zoom"), std::optional<qint64>(300), 2000);
    QCOMPARE(rig.camera.vuxactl({"set", "focus-auto", "off"}).status, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!camera.controls()["focus"].locked, 2000);
    QCOMPARE(camera.boolean("focus-auto"), std::optional<bool>(false));
    QCOMPARE(rig.listings(), listings);
}

// Nothing runs while the window cannot be seen; a camera that goes ends the
// watch, and the model hears of it then, not at the next poll.
void WatchTest::runsOnlyWhileSeenAndConnected() {
    Rig rig;
    Camera camera(rig.tools);
    Watcher watcher(camera);
    watcher.setShown(true);
    QVERIFY(!watcher.running());  // not connected yet
    reach(camera);
    QVERIFY(watcher.running());
    watcher.setShown(false);
    QVERIFY(!watcher.running());
    watcher.setShown(true);
    QVERIFY(watcher.running());
    QTest::qWait(300);
    rig.camera.edit([](sim::json& s) { s["connected"] = false; });
    QTRY_COMPARE_WITH_TIMEOUT(camera.status().kind, Camera::Status::unplugged, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!watcher.running(), 5000);
    QTest::qWait(1500);  // past the first pause: no watch of a camera away
    QVERIFY(!watcher.running());
    rig.camera.edit([](sim::json& s) { s["connected"] = true; });
    camera.refresh();
    QTRY_VERIFY_WITH_TIMEOUT(watcher.running(), 5000);
}

// A backend that cannot watch says so once: the poll alone follows the
// camera, and the watch is not started again and again.
void WatchTest::aToolThatCannotWatchLeavesThePollAlone() {
    Rig rig;
    QString runs = rig.dir.filePath("watches");
    rig.tools.vuxactl = model_support::writeScript(
        rig.dir, "unable",
        QString("if [ \"$1\" = watch ]; then echo watch >> '%1'; echo 'vuxactl: the libusb "
                "backend cannot watch the camera'\"'\"'s controls; use the v4l2 backend' >&2; "
                "echo '{\"failure\": \"cannot_watch\", \"detail\": \"libusb\"}' >&2; exit 1; fi\n"
                "exec '%2' \"$@\"")
            .arg(runs, VUXACTL_PATH));
    Camera camera(rig.tools);
    reach(camera);
    Watcher watcher(camera);
    watcher.setShown(true);
    QTRY_VERIFY_WITH_TIMEOUT(!watcher.running(), 5000);
    QTest::qWait(1500);
    QCOMPARE(model_support::lines(runs), QStringList{"watch"});
    QCOMPARE(camera.status().kind, Camera::Status::connected);
}

QTEST_GUILESS_MAIN(WatchTest)
#include "watch_test.moc"
