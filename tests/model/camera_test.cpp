// The camera model against the real vuxactl and the simulated camera.
#include <QtTest>

#include "Camera.h"
#include "ModelSupport.h"
#include "Poller.h"

using model_support::refreshNow;
using model_support::Rig;
using model_support::writeScript;

// Drives the camera model from outside and compares its values, status and message with what
// should follow. Where a rig is used, its wrappers log the arguments of each run, so a test can
// also tell which commands went out and in what order; the other tests put a small script, or a
// path with no file, in the tool's place. Commands run as separate processes, so results are
// waited for rather than read straight after a call. Listing counts are totals for the rig: with
// one refresh done, the listing that follows a batch of writes is number 2.
const QString NO_VUXA = "No Vuxa found on USB. Is it in wired webcam mode?";

class CameraTest : public QObject {
    Q_OBJECT
  private slots:
    void refreshConnectsAndReadsEveryControl();
    void unplugAndPlugBack();
    void failureWithoutMessageAndUndecodableListing();
    void aToolThatCannotRunIsNotACameraAway_data();
    void aToolThatCannotRunIsNotACameraAway();
    void refreshDuringRefreshReturnsAtOnce();
    void refreshAskedBeforeAWriteShowsTheWrite();
    void burstDuringASlowCommandSendsOnlyTheNewest();
    void callsInOneEventCollapse();
    void differentKeysSendOneAfterAnotherThenOneRefresh();
    void writeArguments();
    void autofocusAndLensGoThroughTheScript();
    void failedWritesShowTheirMessage();
    void newerMessageReplacesAndGetsTheFullTime();
    void pollFollowsActivityAndStopsWhenCancelled();
    void pollSkipsReadsWhileWritesGoOut();
    void accessors();

  private:
    // Waits for the given number of listings and for the model to be idle.
    static void settle(Rig& rig, Camera& camera, int listings);
};

// The wrapper logs a run before it starts the tool, so a matching count means that listing has
// begun, not ended; the wait for idle covers the rest. The count must be met exactly: if it has
// already passed the number, the wait times out. A listing begun after the match goes unnoticed
// here.
void CameraTest::settle(Rig& rig, Camera& camera, int listings) {
    QTRY_COMPARE_WITH_TIMEOUT(rig.listings(), listings, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle(), 20000);
}

void CameraTest::refreshConnectsAndReadsEveryControl() {
    Rig rig;
    Camera camera(rig.tools);
    QCOMPARE(camera.status().kind, Camera::Status::connecting);
    QSignalSpy statusSpy(&camera, &Camera::statusChanged);
    refreshNow(camera);
    QCOMPARE(camera.status(), (Camera::Status{Camera::Status::connected, {}}));
    // The step from connecting to connected is announced once, not once per control read.
    QCOMPARE(statusSpy.count(), 1);
    QCOMPARE(camera.controls().size(), 16);
    QCOMPARE(camera.controls()["focus"], (Control{Value::number(120), Value::number(0),
                                                  Value::number(1023), true, Value::number(120)}));
    QCOMPARE(camera.controls()["pantilt"].value, Value::pair(0, 0));
}

void CameraTest::unplugAndPlugBack() {
    Rig rig;
    Camera camera(rig.tools);
    refreshNow(camera);
    // The edit changes only the simulated camera's state; the model learns of it at the next
    // refresh.
    rig.camera.edit([](sim::json& s) { s["connected"] = false; });
    refreshNow(camera);
    QCOMPARE(camera.status(),
             (Camera::Status{Camera::Status::unplugged, NO_VUXA, failures::Code::no_vuxa}));
    QCOMPARE(camera.controls().size(), 16);  // the last reading stays
    rig.camera.edit([](sim::json& s) { s["connected"] = true; });
    refreshNow(camera);
    QCOMPARE(camera.status().kind, Camera::Status::connected);
}

void CameraTest::failureWithoutMessageAndUndecodableListing() {
    QTemporaryDir dir;
    // The script fails without writing a word, so the message has to come from the model itself.
    Camera silent({writeScript(dir, "silent", "exit 3"), {}, dir.path()});
    refreshNow(silent);
    QCOMPARE(silent.status(), Camera::Status::makeUnplugged("vuxactl failed"));

    // This run succeeds and prints valid JSON, but an array where controls by name are needed.
    // That says nothing about the camera being away, so the status stays at connecting and the
    // trouble is told in the message instead.
    Camera garbled({writeScript(dir, "garbled", "echo '[1, 2]'"), {}, dir.path()});
    refreshNow(garbled);
    QCOMPARE(garbled.status().kind, Camera::Status::connecting);
    QCOMPARE(garbled.message(), std::optional<QString>("Couldn't read the camera's settings"));

    // Only the message's own prefix goes: a path that holds "vuxactl: " stays whole.
    QString odd = dir.filePath("vuxactl: here/vuxactl");
    Camera missing({odd, {}, dir.path()});
    refreshNow(missing);
    QVERIFY2(missing.status().message.startsWith("Couldn't run " + odd + ": "),
             qPrintable(missing.status().message));
    // The tool's own name is cut from the front of what it writes to stderr: "vuxactl: no Vuxa
    // found" is shown as "no Vuxa found".
    Camera prefixed({writeScript(dir, "prefixed", "echo 'vuxactl: no Vuxa found' >&2; exit 1"),
                     {},
                     dir.path()});
    refreshNow(prefixed);
    QCOMPARE(prefixed.status(), Camera::Status::makeUnplugged("no Vuxa found"));
}

void CameraTest::aToolThatCannotRunIsNotACameraAway_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("said");  // how the reason begins
    QTest::newRow("missing") << "missing"
                             << "Couldn't run ";
    QTest::newRow("not executable") << "not executable"
                                    << "Couldn't run ";
    QTest::newRow("crashes") << "crashes"
                             << "vuxactl crashed";
}

// vuxactl missing, not executable or crashing: the camera's state is
// unknown, and the window says the tool failed, with why.
void CameraTest::aToolThatCannotRunIsNotACameraAway() {
    QFETCH(QString, how);
    QFETCH(QString, said);
    QTemporaryDir dir;
    // The "missing" row keeps this path as it is, with no file behind it.
    QString tool = dir.filePath("vuxactl");
    // A file created this way gets no execute permission, so starting it fails although it exists
    // and holds a valid script. It is closed at the end of the block, before the model tries to
    // run it.
    if (how == "not executable") {
        QFile file(tool);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho '{}'\n");
    }
    // In sh, $$ is the shell's own process id: the script kills itself, so it ends by a signal and
    // not with an exit code, unlike the "exit 3" script, which counts as unplugged.
    if (how == "crashes") tool = writeScript(dir, "vuxactl", "kill -SEGV $$");
    Camera camera({tool, {}, dir.path()});
    refreshNow(camera);
    QCOMPARE(camera.status().kind, Camera::Status::toolFailed);
    QVERIFY2(camera.status().message.startsWith(said), qPrintable(camera.status().message));
}

// A second refresh neither queues another listing nor waits for the running one: its callback runs
// inside the call, so it must not be taken as a sign that fresh values are there.
void CameraTest::refreshDuringRefreshReturnsAtOnce() {
    Rig rig;
    Camera camera(rig.tools);
    bool first = false, second = false;
    camera.refresh([&] { first = true; });
    camera.refresh([&] { second = true; });
    QVERIFY(second);  // at once, without waiting for the camera
    QVERIFY(!first);
    QTRY_VERIFY_WITH_TIMEOUT(first, 20000);
    QCOMPARE(rig.listings(), 1);
}

void CameraTest::refreshAskedBeforeAWriteShowsTheWrite() {
    Rig rig;
    Camera camera(rig.tools);
    refreshNow(camera);
    rig.camera.edit([](sim::json& s) { s["delay_ms"] = 5; });
    bool listed = false;
    // Copied inside the callback, because by the time the wait below notices the flag, the write
    // or a later listing may have changed the value.
    std::optional<Value> zoomWhenListed;
    camera.refresh([&] {
        listed = true;
        zoomWhenListed = camera.controls()["zoom"].value;
    });
    camera.set("zoom", Value::number(300));  // queued behind the listing
    QTRY_VERIFY_WITH_TIMEOUT(listed, 20000);
    QCOMPARE(zoomWhenListed, std::optional(Value::number(300)));  // not the camera's 100
    settle(rig, camera, 2);
    QCOMPARE(camera.controls()["zoom"].value, Value::number(300));
}

void CameraTest::burstDuringASlowCommandSendsOnlyTheNewest() {
    Rig rig;
    Camera camera(rig.tools);
    refreshNow(camera);
    rig.camera.edit([](sim::json& s) { s["delay_ms"] = 40; });
    // Sent alone and seen in the log before the next calls, so it can't be merged with them.
    camera.set("zoom", Value::number(110));
    // While that command runs (four slow requests), three more arrive.
    QTRY_COMPARE_WITH_TIMEOUT(rig.writes().size(), 1, 10000);
    for (int v : {120, 130, 140}) camera.set("zoom", Value::number(v));
    rig.camera.edit([](sim::json& s) { s["delay_ms"] = 0; });
    // The model shows the newest value at once, while the camera is still at work on an older one.
    QCOMPARE(camera.controls()["zoom"].value, Value::number(140));
    settle(rig, camera, 2);
    // 110 had already gone out and can't be taken back; 120 and 130 were replaced while they
    // waited, so only 140 follows.
    QCOMPARE(rig.writes(), (QStringList{"set zoom 110", "set zoom 140"}));
    QCOMPARE(camera.controls()["zoom"].value, Value::number(140));
}

void CameraTest::callsInOneEventCollapse() {
    Rig rig;
    Camera camera(rig.tools);
    refreshNow(camera);
    rig.camera.set_cur(1, 8, 0);  // autofocus off so focus takes the write
    // The loop never returns to the event loop, so the ten calls, 10 to 100, fall into one event
    // and leave a single write with the last value.
    for (int v = 1; v <= 10; v++) camera.set("focus", Value::number(v * 10));
    settle(rig, camera, 2);
    QCOMPARE(rig.writes(), QStringList{"set focus 100"});
    QCOMPARE(camera.controls()["focus"].value, Value::number(100));
}

void CameraTest::differentKeysSendOneAfterAnotherThenOneRefresh() {
    Rig rig;
    Camera camera(rig.tools);
    refreshNow(camera);
    camera.set("saturation", Value::number(70));
    camera.set("zoom", Value::number(200));
    camera.reset({"brightness", "contrast"});
    settle(rig, camera, 2);
    QTest::qWait(300);  // nothing further may follow
    // The writes keep the order of the calls, and a reset of two controls becomes two runs. The
    // closing refresh reads the controls without listing the cameras again. The whole log is
    // compared, so an extra read between writes would fail too.
    QCOMPARE(rig.vuxactlRuns(),
             (QStringList{"cameras --json", "--json", "set saturation 70", "set zoom 200",
                          "reset brightness", "reset contrast", "--json"}));
}

void CameraTest::writeArguments() {
    Rig rig;
    Camera camera(rig.tools);
    refreshNow(camera);
    // Set on the camera directly, behind the model's back. The refresh after it is needed: a write
    // of one half takes the other half from the model's last reading.
    rig.camera.set_cur(1, 0x0D, {100, 200});
    refreshNow(camera);
    // Half 1 becomes 900 and half 0 keeps the 100 just read, which gives "100 900".
    camera.set("pantilt", 1, 900);
    camera.set("wb-auto", Value::boolean(true));
    camera.set("zoom", 1, 150);  // not a pair: the number itself
    camera.set("exposure-mode", Value::mode("manual"));
    camera.set("no-such-control", Value::number(3));
    settle(rig, camera, 3);
    QCOMPARE(rig.writes(), (QStringList{"set pantilt 100 900", "set wb-auto on", "set zoom 150",
                                        "set exposure-mode manual", "set no-such-control 3"}));
    // A name the listing doesn't hold is passed on to the tool but gains no entry in the model.
    QVERIFY(!camera.controls().contains("no-such-control"));

    camera.set("pantilt", Value::pair(3600, -7200));
    camera.set("pantilt", 2, 5);  // no such half: the pair goes out unchanged
    settle(rig, camera, 4);
    QCOMPARE(rig.writes().last(), QString("set pantilt 3600 -7200"));
}

void CameraTest::autofocusAndLensGoThroughTheScript() {
    Rig rig;
    Camera camera(rig.tools);
    refreshNow(camera);
    camera.setAutofocus(true);
    camera.setAutofocus(false);
    camera.moveLens(500);
    // No event has been handled since the calls, so these are the values asked for, shown ahead of
    // the camera's answer.
    QCOMPARE(camera.controls()["lens"].value, Value::number(500));
    QCOMPARE(camera.controls()["focus-auto"].value, Value::boolean(false));
    settle(rig, camera, 2);
    // On and off both run, in order; they aren't merged as repeated writes of one control are.
    QCOMPARE(rig.scriptRuns(), (QStringList{"af", "mf", "lens 500"}));
    QCOMPARE(camera.controls()["lens"].value, Value::number(500));  // the camera took it
    QCOMPARE(camera.controls()["focus-auto"].value, Value::boolean(false));
}

void CameraTest::failedWritesShowTheirMessage() {
    Rig rig;
    Camera camera(rig.tools);
    refreshNow(camera);
    // The model shows 10 at first; the tool's refusal brings the message, and the listing after it
    // puts 120 back.
    camera.set("focus", Value::number(10));  // autofocus owns focus
    QTRY_COMPARE_WITH_TIMEOUT(
        camera.message(),
        std::optional<QString>(
            "Focus Position is set by Autofocus now. Set Autofocus to Off first."),
        20000);
    settle(rig, camera, 2);
    QCOMPARE(camera.controls()["focus"].value, Value::number(120));  // the camera's value is back

    // Failures of the script reach the message in the same way as those of the tool.
    camera.apply({"Missing", std::nullopt});
    QTRY_COMPARE_WITH_TIMEOUT(camera.message(), std::optional<QString>("no preset named 'Missing'"),
                              20000);
}

void CameraTest::newerMessageReplacesAndGetsTheFullTime() {
    QTemporaryDir dir;
    // Messages need no tool, so the path may lead nowhere.
    Camera camera({dir.filePath("unused"), {}, dir.path()});
    camera.setMessageTime(600);
    QElapsedTimer clock;
    clock.start();
    camera.show("first");
    QTest::qWait(400);
    camera.show("second");
    QCOMPARE(camera.message(), std::optional<QString>("second"));
    QTest::qWait(300);  // past the first message's time, inside the second's
    QCOMPARE(camera.message(), std::optional<QString>("second"));
    QTRY_VERIFY_WITH_TIMEOUT(!camera.message().has_value(), 5000);
    // The second message came at 400 ms or later and has 600 ms of its own, so it can't be gone
    // before 1000. Had the first message's timer cleared it, that would have been at about 600.
    QVERIFY(clock.elapsed() >= 1000);
}

void CameraTest::pollFollowsActivityAndStopsWhenCancelled() {
    Rig rig;
    Camera camera(rig.tools);
    Poller poller(camera);
    bool active = false;
    poller.setActiveProbe([&] { return active; });
    // Milliseconds between reads, first while active, then while inactive.
    poller.setTiming({100, 1200});
    poller.start();
    settle(rig, camera, 1);
    active = true;
    QTest::qWait(500);
    QCOMPARE(rig.listings(), 1);  // the inactive sleep already begun runs to its end
    QTRY_VERIFY_WITH_TIMEOUT(rig.listings() >= 4, 20000);  // then the short interval
    poller.cancel();
    int after = rig.listings();
    QTest::qWait(600);
    QVERIFY(rig.listings() <= after + 1);  // at most the one already running
    int settled = rig.listings();
    // Four times the short interval: a poller still at work would add a listing in this time.
    QTest::qWait(400);
    QCOMPARE(rig.listings(), settled);
}

void CameraTest::pollSkipsReadsWhileWritesGoOut() {
    Rig rig;
    Camera camera(rig.tools);
    refreshNow(camera);
    rig.camera.edit([](sim::json& s) { s["delay_ms"] = 100; });
    Poller poller(camera);
    poller.setTiming({50, 50});
    camera.set("zoom", Value::number(200));  // about half a second of requests
    poller.start();
    QTest::qWait(300);
    QCOMPARE(rig.listings(), 1);  // only the first refresh; no poll read during the write
    // Cancelled while the write is still going out, so that listing 2 is the one that follows the
    // write and not a poll.
    poller.cancel();
    rig.camera.edit([](sim::json& s) { s["delay_ms"] = 0; });
    settle(rig, camera, 2);
}

void CameraTest::accessors() {
    // The script prints the same text whatever its arguments are, so the values below depend on
    // this JSON alone.
    QTemporaryDir dir;
    Camera camera({writeScript(dir, "fixed", R"(cat <<'EOF'
{"pantilt": {"value": [100, 200], "min": [-10, -20], "max": [10, 20]},
 "iris": {"value": 280, "min": 180, "max": 180},
 "zoom": {"value": 100, "min": 100, "max": 400},
 "wb-auto": {"value": true}, "exposure-mode": {"value": "manual", "min": null, "max": null}}
EOF)"),
                   {},
                   dir.path()});
    refreshNow(camera);
    QCOMPARE(camera.number("pantilt", 0), std::optional<qint64>(100));
    // Reading with index 2 gives the second half, whereas a write to half 2 leaves the pair
    // unchanged.
    QCOMPARE(camera.number("pantilt", 2), std::optional<qint64>(200));
    // A value of another type gives nothing, just as a missing control does; it isn't turned into
    // 1.
    QCOMPARE(camera.number("wb-auto"), std::optional<qint64>());
    QCOMPARE(camera.number("missing"), std::optional<qint64>());
    QCOMPARE(camera.boolean("wb-auto"), std::optional<bool>(true));
    QCOMPARE(camera.boolean("zoom"), std::optional<bool>());
    QCOMPARE(camera.mode("exposure-mode"), std::optional<QString>("manual"));
    using Range = std::optional<std::pair<double, double>>;
    QCOMPARE(camera.range("zoom"), Range({100.0, 400.0}));
    // The index picks the same half of both limits: -20 from min and 20 from max.
    QCOMPARE(camera.range("pantilt", 1), Range({-20.0, 20.0}));
    QCOMPARE(camera.range("iris"), Range());  // lo must be below hi
    // Limits that are null and limits that are absent, as in the next check, both mean no range.
    QCOMPARE(camera.range("exposure-mode"), Range());
    QCOMPARE(camera.range("wb-auto"), Range());
}

// Processes and timers need an event loop, which this main provides without a display.
QTEST_GUILESS_MAIN(CameraTest)
#include "camera_test.moc"
