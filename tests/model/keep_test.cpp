// Keep My Settings, end to end: the real tool and script against the
// simulated camera, unplugged, reset and plugged back.
#include <QtTest>

#include "Camera.h"
#include "ModelSupport.h"

using model_support::Rig;
using model_support::setRequests;

// Runs the camera model against a simulated camera and checks which set requests arrive, which
// values the model keeps and which message it shows. A test builds a Rig, then a Camera from its
// tools, changes some values, and edits the simulator's state behind the model's back to unplug or
// reset it. The model learns of such an edit when it next refreshes, so settle comes between an
// edit and its checks. The simulator's trace adds up until it is cleared, so clear_trace belongs
// after the setup and just before the step whose writes are counted.
class KeepTest : public QObject {
    Q_OBJECT
  private slots:
    void replugAfterAPowerCutRestoresOnceInLockSafeOrder();
    void aRefusedValueIsDroppedWithOneMessageAndNoLoop();
    void aCameraAwayDuringTheRestoreLosesNothing_data();
    void aCameraAwayDuringTheRestoreLosesNothing();
    void lockedValuesStayWithTheirAutomaticMode();
    void launchRestoresAndTheToggleTurnsItOff();
    void otherProgramsChangesAreNotFought();
    void aResetWhileConnectedIsUndone();
    void scriptCommandsAndResetsAreKeptAsTheCameraTookThem();
    void forgettingAndUnreadableSettings();
    void valuesThatCannotBeStoredAreSaidOnceAndKept();
};

// Waits in two steps, because the refresh callback can run before the writes that the refresh
// gives rise to. The callback sets done, and the wait for isIdle then covers a restore started by
// what was read. A check that fails here returns from this helper, not from the test that called
// it.
static void settle(Camera& camera) {
    bool done = false;
    camera.refresh([&] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle(), 20000);
}

// Changes the connection in the simulator and settles, so the model has noticed before the test
// goes on. The comparison works both ways: with in false, a status other than connected is what
// passes.
static void plug(Rig& rig, Camera& camera, bool in) {
    rig.camera.edit([in](sim::json& s) { s["connected"] = in; });
    settle(camera);
    QCOMPARE(camera.status().kind == Camera::Status::connected, in);
}

// Every value back to the camera's default, as after a power cut.
static void powerCut(Rig& rig) {
    // Edits the simulator's stored values without telling the model. Controls that have no def
    // keep their cur, and the connected state is left alone, so this also serves as a reset of a
    // camera that stays plugged in.
    rig.camera.edit([](sim::json& s) {
        for (auto& c : s["controls"])
            if (c.contains("def")) c["cur"] = c["def"];
    });
}

static QString message(const Camera& camera) {
    return camera.message().value_or(QString());
}

void KeepTest::replugAfterAPowerCutRestoresOnceInLockSafeOrder() {
    Rig rig;
    Camera camera(rig.tools);
    settle(camera);
    camera.setAutofocus(false);
    camera.set("focus", Value::number(300));
    camera.set("exposure-mode", Value::mode("manual"));
    camera.set("exposure", Value::number(500));
    camera.set("brightness", Value::number(10));
    camera.set("pantilt", Value::pair(3600, -7200));
    camera.moveLens(455);
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle(), 20000);
    QHash<QString, Value> kept = camera.keptValues();
    // Five set calls plus setAutofocus and moveLens make seven: the two helpers are kept as
    // focus-auto and lens, like values set by name.
    QCOMPARE(kept.size(), 7);
    QCOMPARE(kept["focus-auto"], Value::boolean(false));
    QCOMPARE(kept["pantilt"], Value::pair(3600, -7200));

    plug(rig, camera, false);
    powerCut(rig);
    // Cleared while the camera is away, so the list below holds the restore's writes and none of
    // the seven made above.
    rig.camera.clear_trace();
    plug(rig, camera, true);

    QStringList sets = setRequests(rig);
    // The sorted copy shows that each of the seven was written exactly once, in whatever order.
    // The unsorted list then pins the two pairs where order matters: focus and exposure can't be
    // set while their automatic mode still holds them.
    QStringList sorted = sets;
    sorted.sort();
    QCOMPARE(sorted, QStringList({"brightness", "exposure", "exposure-mode", "focus", "focus-auto",
                                  "lens", "pantilt"}));
    QVERIFY(sets.indexOf("focus-auto") < sets.indexOf("focus"));
    QVERIFY(sets.indexOf("exposure-mode") < sets.indexOf("exposure"));
    // Compares with the copy taken before the unplugging, so a restore that changed the kept
    // values themselves would still be caught.
    for (auto it = kept.begin(); it != kept.end(); ++it)
        QCOMPARE(camera.controls()[it.key()].value, it.value());
    QCOMPARE(message(camera), QString("Restored your camera settings"));
    QCOMPARE(camera.messageTone(), Camera::Tone::confirmation);

    // The next polls find nothing to do.
    rig.camera.clear_trace();
    settle(camera);
    settle(camera);
    QCOMPARE(setRequests(rig), QStringList());
}

void KeepTest::aRefusedValueIsDroppedWithOneMessageAndNoLoop() {
    Rig rig;
    Camera camera(rig.tools);
    settle(camera);
    camera.set("brightness", Value::number(10));
    camera.set("contrast", Value::number(70));
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle(), 20000);

    plug(rig, camera, false);
    powerCut(rig);
    // Set up after brightness 10 was taken and kept, so it is the restore's write that meets the
    // refusal, not the user's own.
    rig.camera.refuse(5, 0x02, "SET_CUR");
    rig.camera.clear_trace();
    // Starts listening after the unplugging, so the count of one covers the replug alone: the
    // restored and the refused value share a single message.
    QSignalSpy messages(&camera, &Camera::messageChanged);
    plug(rig, camera, true);

    QCOMPARE(setRequests(rig), QStringList({"brightness (refused)", "contrast"}));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(message(camera),
             QString("Restored your camera settings except Brightness: the camera refused it"));
    QCOMPARE(camera.messageTone(), Camera::Tone::problem);
    QVERIFY(!camera.keptValues().contains("brightness"));
    QCOMPARE(camera.keptValues()["contrast"], Value::number(70));

    // Nothing is tried again, not after a reset nor after a replug.
    powerCut(rig);
    settle(camera);
    plug(rig, camera, false);
    plug(rig, camera, true);
    // The trace was not cleared in between, so the first two entries are those checked above. The
    // second reset and the replug after it add one contrast between them, and brightness, no
    // longer kept, is not sent again.
    QCOMPARE(setRequests(rig), QStringList({"brightness (refused)", "contrast", "contrast"}));
}

// The restore's writes fail for want of the camera (it stops answering), or
// its read-back misses a row (the camera dropped while it was read): nothing
// is forgotten, nothing claims to be restored, and once the camera answers
// again the values go back.
void KeepTest::aCameraAwayDuringTheRestoreLosesNothing_data() {
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("as");
    QTest::newRow("writes time out") << "SET_CUR"
                                     << "timeout";
    QTest::newRow("read-back misses a row") << "GET_CUR"
                                            << "stall";
}

void KeepTest::aCameraAwayDuringTheRestoreLosesNothing() {
    QFETCH(QString, request);
    QFETCH(QString, as);
    Rig rig;
    Camera camera(rig.tools);
    settle(camera);
    camera.set("zoom", Value::number(250));
    camera.set("gain", Value::number(40));
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle(), 20000);

    plug(rig, camera, false);
    powerCut(rig);
    // The braces build a list with one refusal, filled from the data row. It is put in place while
    // the camera is unplugged, so the restore runs into it from its first request. Two values are
    // kept but one selector fails, which shows that neither is lost through the other's trouble.
    rig.camera.edit([&](sim::json& s) {
        s["refuse"] = {{{"unit", 1},
                        {"selector", 0x0B},
                        {"request", request.toStdString()},
                        {"as", as.toStdString()}}};
    });
    plug(rig, camera, true);
    settle(camera);
    // Rules out a claim of success and nothing more; another message may be showing.
    QVERIFY2(!message(camera).startsWith("Restored"), qPrintable(message(camera)));
    QCOMPARE(camera.keptValues()["zoom"], Value::number(250));
    QCOMPARE(camera.keptValues()["gain"], Value::number(40));

    rig.camera.edit([](sim::json& s) { s["refuse"] = sim::json::array(); });
    settle(camera);
    settle(camera);
    QTRY_COMPARE_WITH_TIMEOUT(camera.number("zoom"), std::optional<qint64>(250), 20000);
    QCOMPARE(camera.number("gain"), std::optional<qint64>(40));
    QCOMPARE(camera.keptValues().size(), 2);
}

void KeepTest::lockedValuesStayWithTheirAutomaticMode() {
    Rig rig;
    Camera camera(rig.tools);
    settle(camera);
    camera.set("exposure-mode", Value::mode("manual"));
    settle(camera);
    camera.set("exposure", Value::number(500));
    settle(camera);
    camera.set("exposure-mode", Value::mode("auto"));  // the exposure is the camera's again
    settle(camera);
    // Going back to auto does not drop the 500 from the kept values. The restore below still
    // leaves it unsent, because the mode it puts back is auto, and there the exposure belongs to
    // the camera.
    QCOMPARE(camera.keptValues()["exposure"], Value::number(500));

    plug(rig, camera, false);
    powerCut(rig);
    rig.camera.clear_trace();
    plug(rig, camera, true);
    QCOMPARE(setRequests(rig), QStringList({"exposure-mode"}));
    QCOMPARE(camera.mode("exposure-mode"), QString("auto"));
    QCOMPARE(message(camera), QString("Restored your camera settings"));
}

void KeepTest::launchRestoresAndTheToggleTurnsItOff() {
    Rig rig;
    {
        // This model is destroyed at the end of the block, so the next one can know of gain 40
        // only from what was stored.
        Camera earlier(rig.tools);
        settle(earlier);
        earlier.set("gain", Value::number(40));
        QTRY_VERIFY_WITH_TIMEOUT(earlier.isIdle(), 20000);
        settle(earlier);
    }
    powerCut(rig);
    rig.camera.clear_trace();
    {
        Camera launched(rig.tools);
        QVERIFY(launched.keepsSettings());  // on by default
        settle(launched);
        QCOMPARE(setRequests(rig), QStringList({"gain"}));
        QCOMPARE(launched.number("gain"), 40);
        launched.setKeepsSettings(false);
    }

    powerCut(rig);
    rig.camera.clear_trace();
    Camera again(rig.tools);
    QVERIFY(!again.keepsSettings());  // the choice persists
    settle(again);
    again.set("contrast", Value::number(60));  // still remembered while off
    settle(again);
    plug(rig, again, false);
    powerCut(rig);
    plug(rig, again, true);
    // The trace was cleared before this model was built. A restore after the replug would have
    // added a second contrast, or a gain.
    QCOMPARE(setRequests(rig), QStringList({"contrast"}));  // the user's own write only
    QCOMPARE(again.number("gain"), 0);
    QVERIFY(!again.message());
}

void KeepTest::otherProgramsChangesAreNotFought() {
    Rig rig;
    Camera camera(rig.tools);
    settle(camera);
    camera.set("brightness", Value::number(10));
    camera.set("contrast", Value::number(70));
    settle(camera);
    rig.camera.clear_trace();

    // One value at a time, the last two back to their defaults: somebody's
    // choices, not a reset.
    for (auto [name, value] :
         {std::pair{"brightness", "20"}, {"brightness", "0"}, {"contrast", "50"}}) {
        // These writes come from a separate vuxactl run but land in the same trace. The three
        // entries expected below are therefore the other program's own, and a fourth would be the
        // model writing a value back. Settling each time lets the model see one change per read,
        // unlike powerCut, which moves them together.
        QVERIFY(rig.camera.vuxactl({"set", name, value}).status == 0);
        settle(camera);
    }
    QCOMPARE(setRequests(rig), QStringList({"brightness", "brightness", "contrast"}));
    QCOMPARE(camera.number("brightness"), 0);
    QCOMPARE(camera.number("contrast"), 50);
    QCOMPARE(camera.keptValues()["brightness"], Value::number(10));  // read back, not kept
    QVERIFY(!camera.message());
}

void KeepTest::aResetWhileConnectedIsUndone() {
    Rig rig;
    Camera camera(rig.tools);
    settle(camera);
    camera.set("saturation", Value::number(80));
    camera.set("sharpness", Value::number(5));
    settle(camera);

    powerCut(rig);  // another program resets the camera; it stays connected
    rig.camera.clear_trace();
    // Both kept values are found at their defaults in the same read, which sets this apart from
    // the single changes of the test before.
    settle(camera);
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle(), 20000);
    QCOMPARE(camera.number("saturation"), 80);
    QCOMPARE(camera.number("sharpness"), 5);
    QCOMPARE(message(camera), QString("Restored your camera settings"));
}

void KeepTest::scriptCommandsAndResetsAreKeptAsTheCameraTookThem() {
    Rig rig;
    Camera camera(rig.tools);
    settle(camera);
    camera.setAutofocus(false);
    camera.set("wb-auto", Value::boolean(false));
    camera.set("gain", Value::number(9999));  // clamped by the camera
    camera.set("brightness", Value::number(30));
    settle(camera);
    QCOMPARE(camera.keptValues()["gain"], Value::number(255));

    // A reset counts as a choice: brightness stays kept, now as its default 0, instead of being
    // forgotten. The script's auto command likewise leaves its three automatic modes among the
    // kept values, while gain stays at the clamped 255.
    camera.reset({"brightness"});
    camera.autoEverything();
    settle(camera);
    QHash<QString, Value> kept = camera.keptValues();
    QCOMPARE(kept["brightness"], Value::number(0));
    QCOMPARE(kept["focus-auto"], Value::boolean(true));
    QCOMPARE(kept["wb-auto"], Value::boolean(true));
    QCOMPARE(kept["exposure-mode"], Value::mode("auto"));
    QCOMPARE(kept["gain"], Value::number(255));
}

void KeepTest::forgettingAndUnreadableSettings() {
    Rig rig;
    {
        // Written before the model exists, so it finds them as left by an earlier run. A stored
        // value is a JSON list with one element: "[12]" fits gain, while the pantilt entry holds
        // three numbers where a pair is needed.
        QSettings settings;
        settings.setValue("keptSettings/Vuxa Core/gain", "[12]");
        settings.setValue("keptSettings/Vuxa Core/brightness", "[true]");  // not its kind
        settings.setValue("keptSettings/Vuxa Core/contrast", "not json");
        settings.setValue("keptSettings/Vuxa Core/pantilt", "[[1,2,3]]");
        settings.setValue("keptSettings/Vuxa Core/nonsense", "[1]");  // no such control
    }
    Camera camera(rig.tools);
    QVERIFY(camera.keptValues().isEmpty());  // no camera yet to keep them for
    settle(camera);
    // The single-camera values went to the first camera that connected.
    QCOMPARE(setRequests(rig), QStringList({"gain"}));
    // The value has moved rather than been copied: the old key is gone and the same text stands
    // under the camera's own key.
    QVERIFY(QSettings().value("keptSettings/Vuxa Core/gain").isNull());
    QCOMPARE(QSettings().value("keptByCamera/1-1/gain").toString(), QString("[12]"));
    QCOMPARE(camera.number("gain"), 12);
    QVERIFY(!camera.keptValues().contains("brightness"));

    camera.forgetSettings();
    QVERIFY(camera.keptValues().isEmpty());
    QVERIFY(QSettings().value("keptByCamera/1-1/gain").isNull());
    plug(rig, camera, false);
    powerCut(rig);
    plug(rig, camera, true);
    QCOMPARE(camera.number("gain"), 0);
}

// The settings file cannot be written (a folder stands where it goes, which
// stops root too): said once, and the values stay for this run.
void KeepTest::valuesThatCannotBeStoredAreSaidOnceAndKept() {
    Rig rig;
    Camera camera(rig.tools);
    settle(camera);
    QString file = QSettings().fileName();
    // The file has to go first, since mkpath cannot make a folder where a file stands. The guard
    // below clears the folder away even when a check returns early, so the settings path is not
    // left blocked.
    QFile::remove(file);
    QVERIFY(QDir().mkpath(file + "/blocked"));
    auto unblock = qScopeGuard([&] { QDir(file).removeRecursively(); });
    QStringList said;
    connect(&camera, &Camera::messageChanged, &camera, [&] {
        if (camera.message()) said << *camera.message();
    });
    // Waiting for idle after each set gives two separate occasions to save, and the single entry
    // in said shows that the second failure stayed quiet.
    camera.set("brightness", Value::number(10));
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle(), 20000);
    camera.set("contrast", Value::number(70));
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle(), 20000);
    QCOMPARE(camera.keptValues().value("brightness"), Value::number(10));
    QCOMPARE(camera.keptValues().value("contrast"), Value::number(70));
    QCOMPARE(said, QStringList{"Couldn't save your kept settings: the settings file can't be "
                               "written. They're kept until you quit."});
}

QTEST_GUILESS_MAIN(KeepTest)
#include "keep_test.moc"
