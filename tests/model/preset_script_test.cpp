// The preset script end to end with the real vuxactl and the simulated camera:
// its names, its actions, the shared folder, overlapping applies and its lock.
#include <QtTest>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "Camera.h"
#include "ModelSupport.h"
#include "PresetShelf.h"

using model_support::refreshNow;
using model_support::Rig;
using model_support::touch;

// Runs the preset script with the real vuxactl against a simulated camera and checks its exit
// status, its error text, what it leaves on disk and where the camera ends up. Some tests go
// through the model's Runner or Camera, others start the script as a plain process with its own
// environment. Wrapper scripts put in place of vuxactl slow it down, block it or act in the middle
// of a command, which makes the races repeatable. The simulated camera's state outlives each
// process, so a later get shows what earlier runs did.
class PresetScriptTest : public QObject {
    Q_OBJECT
  private slots:
    void scriptRefusesBadNames_data();
    void scriptRefusesBadNames();
    void scriptActions();
    void hostileFolderEntriesAreReadSafely();
    void scriptHoldsAgainstTheSharedFolder_data();
    void scriptHoldsAgainstTheSharedFolder();
    void theFolderIsWrittenWhereItWasLookedAt();
    void namesTheWindowMakesAreAccepted();
    void overlappingAppliesNeverMix();
    void manyOverlappingAppliesEndOnTheLast();
    void brokenLocksAreTakenOver_data();
    void brokenLocksAreTakenOver();
    void waitingForTheLockEndsWithOneLine();
    void anotherUsersLockAndAReadOnlyFolder();
};

void PresetScriptTest::scriptRefusesBadNames_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QStringList{"save", ""} << "ERROR: a preset needs a name";
    QTest::newRow("dot") << QStringList{"save", "."} << "ERROR: '.' is not a preset name";
    // Uses apply where the row above uses save, so the name check is seen to cover both commands.
    QTest::newRow("dot dot") << QStringList{"apply", "..", "af"}
                             << "ERROR: '..' is not a preset name";
    QTest::newRow("slash") << QStringList{"save", "../evil"}
                           << "ERROR: a preset name cannot contain '/'";
    // With ".env" the 252 letters come to 256 bytes, one more than the 255 that common file
    // systems allow in a name.
    QTest::newRow("too long for a file name")
        << QStringList{"save", QString(252, 'n')} << "ERROR: the preset name is too long";
    // U+0085 is two bytes in UTF-8, both above the ASCII range, so a check for ASCII control bytes
    // alone would let it through.
    QTest::newRow("C1 control") << QStringList{"save", QString("a\u0085b")}
                                << "ERROR: a preset name cannot contain control characters";
    QTest::newRow("newline") << QStringList{"save", "a\nb"}
                             << "ERROR: a preset name cannot contain control characters";
    QTest::newRow("tab") << QStringList{"save", "a\tb"}
                         << "ERROR: a preset name cannot contain control characters";
    QTest::newRow("missing preset")
        << QStringList{"apply", "Nope", "mf"} << "ERROR: no preset named 'Nope'";
    // Nope does not exist either, so the error also shows that the focus word is checked before
    // the preset is looked for.
    QTest::newRow("bad focus word") << QStringList{"apply", "Nope", "xx"}
                                    << "ERROR: apply needs af or mf after the preset name";
    QTest::newRow("bad lens") << QStringList{"lens", "12x"} << "ERROR: lens needs a position";
    QTest::newRow("unknown command") << QStringList{"dance"}
                                     << "ERROR: usage: camera-presets.sh save NAME | apply NAME "
                                        "af|mf | lens POSITION | af | mf | refocus | wb-set "
                                        "KELVIN | auto";
}

void PresetScriptTest::scriptRefusesBadNames() {
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    Rig rig;
    Runner runner(rig.tools);
    // Stays empty until the callback has run, which tells a script still at work from one that has
    // ended.
    std::optional<Runner::Output> result;
    runner.run(Tool::script, args, this, [&](const Runner::Output& o) { result = o; });
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 20000);
    QVERIFY(!result->ok);
    QCOMPARE(result->err, error);
    // The folder may be missing or empty. QDir::isEmpty does not count hidden entries by default,
    // so a lock folder whose name starts with a dot would not fail this.
    QVERIFY(!QFileInfo::exists(rig.presets) || QDir(rig.presets).isEmpty());
    // Where the "../evil" row would end up if its slash were followed out of the presets folder.
    QVERIFY(!QFileInfo::exists(rig.dir.filePath("evil.env")));
}

void PresetScriptTest::scriptActions() {
    Rig rig;
    Camera camera(rig.tools);
    refreshNow(camera);
    camera.setWhiteBalance(3200);
    camera.refocus();
    // The listing count goes 2, 3, 4 through this test, one more for each step. Waiting for it as
    // well as for idle makes sure the values compared below were read after the commands, and it
    // shows that the white balance and the refocus share one listing.
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle() && rig.listings() == 2, 20000);
    QCOMPARE(camera.boolean("wb-auto"), std::optional<bool>(false));
    QCOMPARE(camera.number("wb"), std::optional<qint64>(3200));
    QCOMPARE(camera.boolean("focus-auto"), std::optional<bool>(true));  // refocus leaves AF on

    // Set straight in the simulator, so the auto command has a manual mode to undo.
    rig.camera.set_cur(1, 2, 1);  // manual exposure
    camera.autoEverything();
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle() && rig.listings() == 3, 20000);
    QCOMPARE(camera.boolean("wb-auto"), std::optional<bool>(true));
    QCOMPARE(camera.mode("exposure-mode"), std::optional<QString>("auto"));

    // A camera that offers no full auto exposure gets aperture priority.
    rig.camera.set_cur(1, 2, 1);
    rig.camera.refuse(1, 2, "SET_CUR");
    camera.autoEverything();
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle() && rig.listings() == 4, 20000);
    QCOMPARE(camera.message(), std::optional<QString>("The camera refused Exposure Mode."));
}

// ---- the shared presets folder: other programs write there

void PresetScriptTest::hostileFolderEntriesAreReadSafely() {
    QTemporaryDir dir;
    // Opening a FIFO for reading normally blocks until someone writes to it, and nobody does here.
    // The link to /dev/zero is the opposite case, a file that never ends.
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("fifo.env")).constData(), 0644) == 0);
    QVERIFY(QFile::link("/dev/zero", dir.filePath("zero.env")));
    // Begins with a valid LENS line and then runs on for a mebibyte. It is still listed without a
    // lens value, so an oversized file is not judged by its first part.
    touch(dir.path(), "big.env", "LENS=5\n" + QByteArray(1 << 20, 'x'));
    // The length is given because a QByteArray made from a bare literal would stop at the NUL,
    // leaving a valid preset and nothing to test.
    touch(dir.path(), "nul.env", QByteArray("LENS=240\n\0\n", 12));
    touch(dir.path(), "fine.env", "LENS=7\n");
    // Listed, never blocking, never read past a small cap.
    QCOMPARE(readPresets(dir.path()), (QList<Preset>{{"big", std::nullopt},
                                                     {"fifo", std::nullopt},
                                                     {"fine", 7},
                                                     {"nul", std::nullopt},
                                                     {"zero", std::nullopt}}));
}

// What one run of the script left behind: its exit code and both output streams, decoded as UTF-8.
struct ScriptRun {
    int status;
    QString out, err;
};

// The preset script run directly, as the shortcut keypad integration would.
static ScriptRun script(const QStringList& args, const QString& presets) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VUXACTL", VUXACTL_PATH);
    // A null QString removes the variable, while an empty one sets it to nothing. The "unset" and
    // "empty" rows depend on that difference, so isEmpty would not do here.
    if (presets.isNull())
        env.remove("VUXA_PRESETS");
    else
        env.insert("VUXA_PRESETS", presets);
    p.setProcessEnvironment(env);
    p.start(PRESET_SCRIPT, args);
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

void PresetScriptTest::scriptHoldsAgainstTheSharedFolder_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");  // empty: succeeds
    QTest::newRow("save onto a folder") << "folder" << QStringList{"save", "Wide"}
                                        << "ERROR: 'Wide.env' in the presets folder is not a file";
    // An empty error means the save succeeds: the link is replaced by a real file, and the file it
    // pointed to keeps its content.
    QTest::newRow("save onto a planted link") << "link" << QStringList{"save", "Wide"} << "";
    QTest::newRow("save with VUXA_PRESETS empty")
        << "empty" << QStringList{"save", "Wide"} << "ERROR: VUXA_PRESETS is not set";
    QTest::newRow("apply with VUXA_PRESETS unset")
        << "unset" << QStringList{"apply", "Wide", "af"} << "ERROR: VUXA_PRESETS is not set";
    QTest::newRow("apply a preset with a NUL byte")
        << "nul" << QStringList{"apply", "Wide", "af"}
        << "ERROR: the preset 'Wide' is not a readable preset file";
    QTest::newRow("apply a preset whose focus is no number")
        << "bad focus" << QStringList{"apply", "Wide", "mf"}
        << "ERROR: the preset 'Wide' has no valid focus position";
    QTest::newRow("apply a FIFO") << "fifo" << QStringList{"apply", "Wide", "af"}
                                  << "ERROR: the preset 'Wide' is not a readable preset file";
}

void PresetScriptTest::scriptHoldsAgainstTheSharedFolder() {
    QFETCH(QString, situation);
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    model_support::Rig rig;
    QDir().mkpath(rig.presets);
    QString preset = rig.presets + "/Wide.env", victim = rig.dir.filePath("victim");
    // Stands outside the presets folder. Its one line has to survive each row, above all the one
    // where the preset's name is a link to it.
    touch(rig.dir.path(), "victim", "precious\n");
    QString presets = rig.presets;
    if (situation == "folder") QDir().mkpath(preset);
    if (situation == "link") QVERIFY(QFile::link(victim, preset));
    if (situation == "empty") presets = "";
    if (situation == "unset") presets = QString();
    if (situation == "nul") touch(rig.presets, "Wide.env", QByteArray("LENS=300\n\0", 10));
    if (situation == "bad focus") touch(rig.presets, "Wide.env", "LENS=300\nFOCUS=near\n");
    if (situation == "fifo") QVERIFY(::mkfifo(QFile::encodeName(preset).constData(), 0644) == 0);
    rig.camera.clear_trace();
    ScriptRun run = script(args, presets);
    if (error.isEmpty()) {
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
    } else {
        QCOMPARE(run.err, error + "\n");  // one line, nothing of mkdir, rm or the shell
        QCOMPARE(run.status, 1);
        // rfind with position 0 matches at the start of the line or not at all, so this rejects
        // lines that begin with SET_CUR and lets reads pass.
        for (const std::string& line : rig.camera.trace())  // the camera never moved
            QVERIFY2(line.rfind("SET_CUR", 0) != 0, line.c_str());
    }
    QCOMPARE(model_support::lines(victim), QStringList{"precious"});
    if (situation == "link") {
        QVERIFY(!QFileInfo(preset).isSymLink());
        QCOMPARE(model_support::lines(preset), (QStringList{"LENS=240", "FOCUS=120"}));
    }
    // An empty or missing VUXA_PRESETS joined with "/Wide.env" would give this path in the root
    // folder.
    QVERIFY(!QFileInfo::exists("/Wide.env"));
}

// The shared folder a link, or swapped for one while the camera is read:
// nothing reaches where the link points, and the save says why it failed.
void PresetScriptTest::theFolderIsWrittenWhereItWasLookedAt() {
    model_support::Rig rig;
    QString elsewhere = rig.dir.filePath("elsewhere"), moved = rig.dir.filePath("moved");
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QFile::link(elsewhere, rig.presets));
    ScriptRun linked = script({"save", "Wide"}, rig.presets);
    QCOMPARE(linked.err, "ERROR: the presets folder " + rig.presets +
                             " is a symbolic link; the preset was not saved\n");
    QCOMPARE(linked.status, 1);
    // Removes the link itself; the folder it points to stays for the second half of the test.
    QVERIFY(QFile::remove(rig.presets));

    // Another program swaps the folder's name for a link as the lens is read.
    QVERIFY(QDir().mkpath(rig.presets));
    // Stands in for vuxactl and strikes when the second argument is lens. It moves the real folder
    // aside, puts a link in its place and then hands over to the real tool, so the script gets a
    // proper answer and carries on with its save. Other calls go straight through.
    QString swapper = model_support::writeScript(
        rig.dir, "swapping-vuxactl",
        QString("[ \"$2\" = lens ] && mv '%1' '%2' && ln -s '%3' '%1'; exec '%4' \"$@\"")
            .arg(rig.presets, moved, elsewhere, VUXACTL_PATH));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VUXACTL", swapper);
    env.insert("VUXA_PRESETS", rig.presets);
    p.setProcessEnvironment(env);
    p.start(PRESET_SCRIPT, {"save", "Wide"});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
             "ERROR: the presets folder " + rig.presets +
                 " changed during the save; the preset is not in it\n");
    QCOMPARE(p.exitCode(), 1);
    // No preset, whole or half written, where the link points.
    QCOMPARE(QDir(elsewhere).entryList({"*.env", ".save.*"}, QDir::AllEntries | QDir::Hidden),
             QStringList());
    QVERIFY(QFileInfo(moved + "/Wide.env").isFile());  // where the save looked
}

void PresetScriptTest::namesTheWindowMakesAreAccepted() {
    // "/Wide" becomes "-Wide" in the window; a long name that still fits.
    model_support::Rig rig;
    // The long name makes 249 bytes with ".env", inside the usual limit of 255 but with little
    // room for anything added to it during a save.
    for (const QString& name : {*presetName("/Wide"), QString(245, 'w')}) {
        QCOMPARE(script({"save", name}, rig.presets).err, QString());
        QVERIFY(QFileInfo(rig.presets + "/" + name + ".env").isFile());
        ScriptRun applied = script({"apply", name, "af"}, rig.presets);
        QCOMPARE(applied.err, QString());
        QCOMPARE(applied.status, 0);
    }
    // Nothing but the presets and the lock's folder is left.
    QCOMPARE(QDir(rig.presets).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"-Wide.env", ".camera-presets.lock", QString(245, 'w') + ".env"}));
}

void PresetScriptTest::overlappingAppliesNeverMix() {
    // Two runs at once (the window and the keypad, say) while the camera is
    // slow to take A's focus: B's moves would land in between. Each run must
    // leave lens and focus of one preset, never one of each.
    model_support::Rig rig;
    touch(rig.presets, "A.env", "LENS=300\nFOCUS=100\n");
    touch(rig.presets, "B.env", "LENS=600\nFOCUS=900\n");
    // Compares the whole argument list, so one call alone is slowed: A setting its focus to 100. B
    // starts 200 ms after A and so has time to cut in between A's lens and A's focus if nothing
    // holds it back.
    QString slow = model_support::writeScript(
        rig.dir, "slow-vuxactl",
        QString("[ \"$*\" = 'set focus 100' ] && sleep 0.6\nexec '%1' \"$@\"").arg(VUXACTL_PATH));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VUXACTL", slow);
    env.insert("VUXA_PRESETS", rig.presets);
    QProcess a, b;
    a.setProcessEnvironment(env);
    b.setProcessEnvironment(env);
    a.start(PRESET_SCRIPT, {"apply", "A", "mf"});
    QThread::msleep(200);
    b.start(PRESET_SCRIPT, {"apply", "B", "mf"});
    QVERIFY(a.waitForFinished(30000) && b.waitForFinished(30000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    std::string seen = testing_support::run(VUXACTL_PATH, {"get", "lens"}).out +
                       testing_support::run(VUXACTL_PATH, {"get", "focus"}).out;
    QCOMPARE(QString::fromStdString(seen), QString("600\n900\n"));  // B waited for A
    QCOMPARE(script({"af"}, rig.presets).status, 0);                // and let go
}

static QString valueOf(const model_support::Rig& rig, const char* control) {
    return QString::fromStdString(rig.camera.vuxactl({"get", control}).out).trimmed();
}

// A vuxactl that notes every call made while another is under way: two
// runs of the script that move the camera at once.
static QString overlapWatch(const QTemporaryDir& dir) {
    return model_support::writeScript(
        dir, "watched-vuxactl",
        QString("mkdir '%1/busy' 2>/dev/null || echo overlap >> '%1/overlaps'\n"
                "'%2' \"$@\"; status=$?\nrmdir '%1/busy'\nexit $status")
            .arg(dir.path(), VUXACTL_PATH));
}

void PresetScriptTest::manyOverlappingAppliesEndOnTheLast() {
    // A shortcut keypad pressed 200 times, 20 ms apart, each press its own
    // run of the script: none fails, no two touch the camera at once, and
    // the camera ends on the last preset pressed.
    model_support::Rig rig;
    const int presses = 200;
    for (int i = 0; i < presses; ++i)
        touch(rig.presets, QString("P%1.env").arg(i),
              QString("LENS=%1\nFOCUS=%2\n").arg(240 + 2 * i).arg(5 * i).toUtf8());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VUXACTL", overlapWatch(rig.dir));
    env.insert("VUXA_PRESETS", rig.presets);
    // A QProcess can be neither copied nor moved, so the growing vector holds pointers to them.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < presses; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->setProcessEnvironment(env);
        // Odd presses use af and even ones mf. The last, 199, is odd, which is why focus-auto is
        // expected to be on at the end.
        runs.back()->start(PRESET_SCRIPT, {"apply", QString("P%1").arg(i), i % 2 ? "af" : "mf"});
        QThread::msleep(20);
    }
    int failed = 0;
    for (auto& run : runs) {
        QVERIFY(run->waitForFinished(60000));
        // Counts failures instead of stopping at the first, so the error text of each failed run
        // gets printed.
        if (run->exitCode() != 0) {
            ++failed;
            qWarning("%s", run->readAllStandardError().constData());
        }
    }
    QCOMPARE(failed, 0);
    QVERIFY2(!QFileInfo::exists(rig.dir.filePath("overlaps")), "calls overlapped");
    const int last = presses - 1;  // applied with af: the stored focus, then autofocus
    QCOMPARE(valueOf(rig, "lens"), QString::number(240 + 2 * last));
    QCOMPARE(valueOf(rig, "focus"), QString::number(5 * last));
    QCOMPARE(valueOf(rig, "focus-auto"), QString("on"));
}

void PresetScriptTest::brokenLocksAreTakenOver_data() {
    // What may sit at the lock's name: another program's doing, an older
    // version's lock folder, or what a killed run left.
    QTest::addColumn<QString>("shape");
    // The text is both the row's name and what the test below branches on. A row whose text
    // matches no branch there would run with no broken lock at all and pass, so change the two
    // together.
    for (const char* shape :
         {"a file", "a dangling link", "a link to a folder elsewhere", "an old lock of a dead pid",
          "an old lock of a live pid", "an old lock with an empty pid",
          "an old lock whose pid is a FIFO", "an old lock whose pid is endless",
          "a dead run's ticket", "a huge ticket number", "a gate that is a FIFO",
          "a gate linked to another file"})
        QTest::newRow(shape) << QString(shape);
}

void PresetScriptTest::brokenLocksAreTakenOver() {
    QFETCH(QString, shape);
    model_support::Rig rig;
    QDir().mkpath(rig.presets);
    QString lock = rig.presets + "/.camera-presets.lock", elsewhere = rig.dir.filePath("elsewhere");
    QString victim = rig.dir.filePath("victim");
    QDir().mkpath(elsewhere);
    touch(rig.dir.path(), "victim", "precious\n");
    auto fifo = [](const QString& path) {
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
    };
    if (shape == "a file") touch(rig.presets, ".camera-presets.lock", "12345\n");
    if (shape == "a dangling link") QVERIFY(QFile::link(rig.dir.filePath("nowhere/lock"), lock));
    if (shape == "a link to a folder elsewhere") QVERIFY(QFile::link(elsewhere, lock));
    // Covers the five rows whose text begins this way; each then puts its own kind of pid entry
    // into the folder.
    if (shape.startsWith("an old lock")) QDir().mkpath(lock);
    // Far above the highest pid Linux hands out, so no running process can have it.
    if (shape == "an old lock of a dead pid") touch(lock, "pid", "2147483646\n");
    // The test's own pid is sure to be alive while the script runs, so a live pid in this kind of
    // lock must not make the script wait.
    if (shape == "an old lock of a live pid")
        touch(lock, "pid", QByteArray::number(QCoreApplication::applicationPid()));
    if (shape == "an old lock with an empty pid") touch(lock, "pid");
    // A plain read of this pid would block for want of a writer, and of the next one would never
    // come to an end.
    if (shape == "an old lock whose pid is a FIFO") fifo(lock + "/pid");
    if (shape == "an old lock whose pid is endless")
        QVERIFY(QFile::link("/dev/urandom", lock + "/pid"));
    if (shape == "a dead run's ticket") touch(lock, "7.move");
    if (shape == "a huge ticket number") touch(lock, "999999999999999.apply");
    if (shape == "a gate that is a FIFO") {
        QDir().mkpath(lock);
        fifo(lock + "/gate");
    }
    // Writing through this link would change the victim file, whose content is checked at the end.
    if (shape == "a gate linked to another file") {
        QDir().mkpath(lock);
        QVERIFY(QFile::link(victim, lock + "/gate"));
    }
    QElapsedTimer clock;
    clock.start();
    for (const char* lens : {"300", "500"}) {  // taken over, and usable again after
        ScriptRun run = script({"lens", lens}, rig.presets);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(valueOf(rig, "lens"), QString(lens));
    }
    // Whatever stood at the name before, a real folder stands there now, and neither link was
    // followed: elsewhere is still empty and nowhere was not created.
    QVERIFY(QFileInfo(lock).isDir() && !QFileInfo(lock).isSymLink());
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(model_support::lines(victim), QStringList{"precious"});
    QVERIFY(!QFileInfo::exists(rig.dir.filePath("nowhere")));
}

void PresetScriptTest::waitingForTheLockEndsWithOneLine() {
    // A run that holds the camera longer than anyone waits: the next one
    // gives up within its limit, in one line, and never moves the camera.
    model_support::Rig rig;
    QString pidFile = rig.dir.filePath("stuck.pid");
    // The shell writes its pid and then becomes sleep through exec, which keeps the pid. The file
    // therefore names the process that goes on running, a child of the script.
    QString stuck = model_support::writeScript(
        rig.dir, "stuck-vuxactl", QString("echo $$ > '%1'\nexec sleep 30").arg(pidFile));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VUXACTL", stuck);
    env.insert("VUXA_PRESETS", rig.presets);
    QProcess holder;
    holder.setProcessEnvironment(env);
    holder.start(PRESET_SCRIPT, {"lens", "300"});
    // Waits for the first run's ticket to appear in the lock folder. Starting the second run
    // earlier could let it get the lock first.
    QTRY_VERIFY(QDir(rig.presets + "/.camera-presets.lock").entryList({"*.move.*"}).size() == 1);
    rig.camera.clear_trace();
    ScriptRun run = script({"wb-set", "3200"}, rig.presets);
    QCOMPARE(run.err, QString("ERROR: another preset command holds the camera\n"));
    QCOMPARE(run.status, 1);
    for (const std::string& line : rig.camera.trace())
        QVERIFY2(line.rfind("SET_CUR", 0) != 0, line.c_str());
    // The lock is the run's and its children's: it goes when the last ends.
    holder.kill();
    QVERIFY(holder.waitForFinished());
    // Killing the script does not end its child, which still holds the lock, so the sleeping
    // process is killed by the pid it wrote down. The next line tries again until the lock has
    // been let go.
    QVERIFY(::kill(model_support::lines(pidFile).value(0).toInt(), SIGKILL) == 0);
    QTRY_COMPARE_WITH_TIMEOUT(script({"wb-set", "3200"}, rig.presets).status, 0, 20000);
}

void PresetScriptTest::anotherUsersLockAndAReadOnlyFolder() {
    // As another user: a lock folder nobody else may write to is taken
    // over, and a presets folder it cannot write to still lets every
    // command that does not store a preset move the camera.
    if (::geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
        QSKIP("needs root and setpriv to act as another user");
    QTemporaryDir shared;  // reachable by the other user
    // QTemporaryDir makes its folder for the owner alone, so it is opened here for the other user
    // to get in.
    QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777)));
    QString state = shared.filePath("camera.json"), presets = shared.filePath("presets");
    QString home = shared.filePath("tmp");
    QDir().mkpath(presets);
    QDir().mkpath(home);
    ::chmod(QFile::encodeName(home).constData(), 01777);
    // Runs the script with uid and gid 65534 and no extra groups. No Rig is used here, so the
    // simulator's state file and the presets folder are passed by hand. XDG_RUNTIME_DIR is taken
    // out because such a folder belongs to one user, here the one running the test, and TMPDIR
    // points to a folder that anyone may write to.
    auto asNobody = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VUXACTL", VUXACTL_PATH);
        env.insert("VUXA_PRESETS", presets);
        env.insert("VUXA_SIMULATOR", state);
        env.insert("TMPDIR", home);
        env.remove("XDG_RUNTIME_DIR");
        env.remove("VUXA_SIMULATOR_TRACE");
        p.setProcessEnvironment(env);
        p.start("setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                       PRESET_SCRIPT} +
                               args);
        p.waitForFinished(30000);
        return ScriptRun{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                         QString::fromUtf8(p.readAllStandardError())};
    };
    // Reads the lens as the test's own user from the same state file, so the check does not rely
    // on the script's word.
    auto lens = [&] {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VUXA_SIMULATOR", state);
        p.setProcessEnvironment(env);
        p.start(VUXACTL_PATH, {"get", "lens"});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    // A trial run first: if the other user cannot reach the script or the tool, the test is
    // skipped rather than failed.
    if (asNobody({"lens", "250"}).status != 0) QSKIP("the build is not reachable by another user");

    // Root's lock folder, closed to others, in a folder the user may write.
    QVERIFY(::chown(QFile::encodeName(presets).constData(), 65534, 65534) == 0);
    QString lock = presets + "/.camera-presets.lock";
    // Clears away what the trial run may have left, so the lock made next belongs to root.
    QDir(lock).removeRecursively();
    QDir().mkpath(lock);
    ::chmod(QFile::encodeName(lock).constData(), 0700);
    ScriptRun run = asNobody({"lens", "300"});
    QCOMPARE(run.err, QString());
    QCOMPARE(lens(), QString("300"));

    // A presets folder the user cannot write to.
    QDir(lock).removeRecursively();
    QVERIFY(::chown(QFile::encodeName(presets).constData(), 0, 0) == 0);
    ::chmod(QFile::encodeName(presets).constData(), 0755);
    touch(presets, "Wide.env", "LENS=400\nFOCUS=10\n");
    for (const QStringList& args :
         {QStringList{"lens", "350"}, QStringList{"af"}, QStringList{"mf"},
          QStringList{"wb-set", "3200"}, QStringList{"auto"}, QStringList{"apply", "Wide", "mf"}}) {
        ScriptRun done = asNobody(args);
        QVERIFY2(done.status == 0, qPrintable(args.join(' ') + ": " + done.err));
    }
    // The apply of Wide comes last in the list, so its 400 replaces the 350 set by the first
    // command.
    QCOMPARE(lens(), QString("400"));
    // Saving is the one command here that has to write to the folder, so it fails, and with a
    // single line of its own.
    ScriptRun save = asNobody({"save", "Close"});
    QCOMPARE(save.err, QString("ERROR: cannot write the preset 'Close'\n"));
}

QTEST_GUILESS_MAIN(PresetScriptTest)
#include "preset_script_test.moc"
