// Shot presets: the listing rules, naming, apply and delete, and the preset
// script end to end with the real vuxactl and the simulated camera.
#include <QtTest>

#include <sys/stat.h>

#include "Camera.h"
#include "ModelSupport.h"

using model_support::Rig;

class PresetsTest : public QObject {
    Q_OBJECT
  private slots:
    void listsOnlyEnvFilesInFinderOrder();
    void lensLine_data();
    void lensLine();
    void missingDirectoryGivesNoPresets();
    void saveRule_data();
    void saveRule();
    void applyTellsTheAutofocusState();
    void quickAppliesSendOnlyTheLast();
    void deleteRemovesTheFileEvenIfAlreadyGone();
    void savedPresetAppearsAndAppliesOnTheCamera();
    void scriptRefusesBadNames_data();
    void scriptRefusesBadNames();
    void scriptActions();
    void hostileFolderEntriesAreReadSafely();
    void scriptHoldsAgainstTheSharedFolder_data();
    void scriptHoldsAgainstTheSharedFolder();
    void namesTheWindowMakesAreAccepted();
    void overlappingAppliesNeverMix();

  private:
    static void touch(const QString& dir, const QString& name, const QByteArray& text = {});
};

void PresetsTest::touch(const QString& dir, const QString& name, const QByteArray& text) {
    QDir().mkpath(dir);
    QFile file(dir + "/" + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

static void refreshNow(Camera& camera) {
    bool done = false;
    camera.refresh([&] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
}

static QStringList names(const QList<Preset>& presets) {
    QStringList out;
    for (const Preset& p : presets) out << p.name;
    return out;
}

void PresetsTest::listsOnlyEnvFilesInFinderOrder() {
    QTemporaryDir dir;
    for (const char* name : {"Wide.env", "wide.ENV", "Close.env", "notes.txt", "Shot 10.env",
                             "shot 2.env", "Shot 1.env", ".hidden.env", "a.b.env", ".env.1234"})
        touch(dir.path(), name);
    QCOMPARE(names(readPresets(dir.path())),
             (QStringList{".hidden", "a.b", "Close", "Shot 1", "shot 2", "Shot 10", "Wide"}));
}

void PresetsTest::lensLine_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<qint64>>("lens");
    using L = std::optional<qint64>;
    QTest::newRow("first line") << QByteArray("LENS=120\n") << L(120);
    QTest::newRow("no newline at the end") << QByteArray("LENS=120") << L(120);
    QTest::newRow("empty") << QByteArray("LENS=\n") << L();
    QTest::newRow("letters after digits") << QByteArray("LENS=12ab\n") << L();
    QTest::newRow("space before digits") << QByteArray("LENS= 12\n") << L();
    QTest::newRow("carriage return") << QByteArray("LENS=12\r\n") << L();
    QTest::newRow("minus") << QByteArray("LENS=-40\n") << L(-40);
    QTest::newRow("plus") << QByteArray("LENS=+40\n") << L(40);
    QTest::newRow("first LENS line wins") << QByteArray("FOCUS=300\nLENS=80\nLENS=90\n") << L(80);
    QTest::newRow("a bad first LENS line is final") << QByteArray("LENS=x\nLENS=90\n") << L();
    QTest::newRow("empty lines skipped") << QByteArray("\n\nLENS=7\n") << L(7);
    QTest::newRow("too large") << QByteArray("LENS=99999999999999999999\n") << L();
    QTest::newRow("not UTF-8") << QByteArray("LENS=5\n\xff\xfe\n") << L();
    QTest::newRow("no LENS line") << QByteArray("FOCUS=1\n") << L();
}

void PresetsTest::lensLine() {
    QFETCH(QByteArray, text);
    QFETCH(std::optional<qint64>, lens);
    QCOMPARE(presetLens(text), lens);
    QTemporaryDir dir;
    touch(dir.path(), "P.env", text);
    QCOMPARE(readPresets(dir.path()), (QList<Preset>{{"P", lens}}));  // listed either way
}

void PresetsTest::missingDirectoryGivesNoPresets() {
    QTemporaryDir dir;
    Camera camera({dir.filePath("nowhere"), {}, dir.filePath("no/such/presets")});
    QSignalSpy spy(&camera, &Camera::presetsChanged);
    camera.loadPresets();
    QVERIFY(camera.presets().isEmpty());
    QCOMPARE(spy.count(), 1);                         // notified even when nothing changed
    QVERIFY(!QFileInfo::exists(dir.filePath("no")));  // never created by the app
}

void PresetsTest::saveRule_data() {
    QTest::addColumn<QString>("entered");
    QTest::addColumn<std::optional<QString>>("name");
    using N = std::optional<QString>;
    QTest::newRow("plain") << "Wide" << N("Wide");
    QTest::newRow("spaces and slash") << " \tClose/Up  " << N("Close-Up");
    QTest::newRow("only spaces") << "  \t " << N();
    QTest::newRow("empty") << "" << N();
    QTest::newRow("line breaks kept") << "\nA\n" << N("\nA\n");
    QTest::newRow("inner spaces kept") << " Shot  2 " << N("Shot  2");
    QTest::newRow("wide spaces") << "\u2003\u00a0Wide\u2002" << N("Wide");
}

void PresetsTest::saveRule() {
    QFETCH(QString, entered);
    QFETCH(std::optional<QString>, name);
    QCOMPARE(presetName(entered), name);
}

void PresetsTest::applyTellsTheAutofocusState() {
    Rig rig;
    Camera camera(rig.tools);
    camera.apply({"A", std::nullopt});  // no reading yet: autofocus counts as on
    QTRY_COMPARE_WITH_TIMEOUT(rig.scriptRuns().size(), 1, 20000);
    QCOMPARE(rig.scriptRuns().last(), QString("apply A af"));
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle(), 20000);
    camera.setAutofocus(false);
    camera.apply({"B", std::nullopt});
    QTRY_COMPARE_WITH_TIMEOUT(rig.scriptRuns().size(), 3, 20000);
    QCOMPARE(rig.scriptRuns().last(), QString("apply B mf"));
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle(), 20000);
}

void PresetsTest::quickAppliesSendOnlyTheLast() {
    Rig rig;
    Camera camera(rig.tools);
    camera.apply({"First", std::nullopt});
    camera.apply({"Second", std::nullopt});
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle() && rig.listings() == 1, 20000);
    QCOMPARE(rig.scriptRuns(), QStringList{"apply Second af"});
}

void PresetsTest::deleteRemovesTheFileEvenIfAlreadyGone() {
    QTemporaryDir dir;
    touch(dir.path(), "Keep.env", "LENS=1\n");
    touch(dir.path(), "Gone.env", "LENS=2\n");
    Camera camera({dir.filePath("unused"), {}, dir.path()});
    camera.loadPresets();
    QCOMPARE(camera.presets().size(), 2);
    Preset gone = camera.presets()[0];
    camera.deletePreset(gone);
    QVERIFY(!QFileInfo::exists(dir.filePath("Gone.env")));
    QCOMPARE(names(camera.presets()), QStringList{"Keep"});
    camera.deletePreset(gone);  // already gone: no harm
    QCOMPARE(names(camera.presets()), QStringList{"Keep"});
}

void PresetsTest::savedPresetAppearsAndAppliesOnTheCamera() {
    Rig rig;
    Camera camera(rig.tools);
    refreshNow(camera);
    camera.moveLens(450);
    camera.savePreset("  Tele/Close ");
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle() && rig.listings() == 2, 20000);
    QCOMPARE(camera.presets(), (QList<Preset>{{"Tele-Close", 450}}));
    QCOMPARE(rig.scriptRuns(), (QStringList{"lens 450", "save Tele-Close"}));

    // Elsewhere the lens and focus move on; applying brings both back.
    rig.camera.set_cur(10, 2, 300);
    rig.camera.set_cur(1, 8, 0);
    rig.camera.set_cur(1, 6, 700);
    refreshNow(camera);
    camera.apply(camera.presets()[0]);
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle() && rig.listings() == 4, 20000);
    QCOMPARE(camera.number("lens"), std::optional<qint64>(450));
    QCOMPARE(camera.number("focus"), std::optional<qint64>(120));
    QCOMPARE(camera.boolean("focus-auto"), std::optional<bool>(false));  // "mf" kept it manual
    QVERIFY(!camera.message().has_value());
}

void PresetsTest::scriptRefusesBadNames_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QStringList{"save", ""} << "ERROR: a preset needs a name";
    QTest::newRow("dot") << QStringList{"save", "."} << "ERROR: '.' is not a preset name";
    QTest::newRow("dot dot") << QStringList{"apply", "..", "af"}
                             << "ERROR: '..' is not a preset name";
    QTest::newRow("slash") << QStringList{"save", "../evil"}
                           << "ERROR: a preset name cannot contain '/'";
    QTest::newRow("too long for a file name")
        << QStringList{"save", QString(252, 'n')} << "ERROR: the preset name is too long";
    QTest::newRow("C1 control") << QStringList{"save", QString("a\u0085b")}
                                << "ERROR: a preset name cannot contain control characters";
    QTest::newRow("newline") << QStringList{"save", "a\nb"}
                             << "ERROR: a preset name cannot contain control characters";
    QTest::newRow("tab") << QStringList{"save", "a\tb"}
                         << "ERROR: a preset name cannot contain control characters";
    QTest::newRow("missing preset")
        << QStringList{"apply", "Nope", "mf"} << "ERROR: no preset named 'Nope'";
    QTest::newRow("bad focus word") << QStringList{"apply", "Nope", "xx"}
                                    << "ERROR: apply needs af or mf after the preset name";
    QTest::newRow("bad lens") << QStringList{"lens", "12x"} << "ERROR: lens needs a position";
    QTest::newRow("unknown command") << QStringList{"dance"}
                                     << "ERROR: usage: camera-presets.sh save NAME | apply NAME "
                                        "af|mf | lens POSITION | af | mf | refocus | wb-set "
                                        "KELVIN | auto";
}

void PresetsTest::scriptRefusesBadNames() {
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    Rig rig;
    Runner runner(rig.tools);
    std::optional<Runner::Output> result;
    runner.run(Tool::script, args, this, [&](const Runner::Output& o) { result = o; });
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 20000);
    QVERIFY(!result->ok);
    QCOMPARE(result->err, error);
    QVERIFY(!QFileInfo::exists(rig.presets) || QDir(rig.presets).isEmpty());
    QVERIFY(!QFileInfo::exists(rig.dir.filePath("evil.env")));
}

void PresetsTest::scriptActions() {
    Rig rig;
    Camera camera(rig.tools);
    refreshNow(camera);
    camera.send("script:wb-set", Tool::script, {"wb-set", "3200"});
    camera.send("script:refocus", Tool::script, {"refocus"});
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle() && rig.listings() == 2, 20000);
    QCOMPARE(camera.boolean("wb-auto"), std::optional<bool>(false));
    QCOMPARE(camera.number("wb"), std::optional<qint64>(3200));
    QCOMPARE(camera.boolean("focus-auto"), std::optional<bool>(true));  // refocus leaves AF on

    rig.camera.set_cur(1, 2, 1);  // manual exposure
    camera.send("script:auto", Tool::script, {"auto"});
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle() && rig.listings() == 3, 20000);
    QCOMPARE(camera.boolean("wb-auto"), std::optional<bool>(true));
    QCOMPARE(camera.mode("exposure-mode"), std::optional<QString>("auto"));

    // A camera that offers no full auto exposure gets aperture priority.
    rig.camera.set_cur(1, 2, 1);
    rig.camera.refuse(1, 2, "SET_CUR");
    camera.send("script:auto", Tool::script, {"auto"});
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle() && rig.listings() == 4, 20000);
    QCOMPARE(camera.message(),
             std::optional<QString>("camera rejected exposure-mode (0xe000404f)"));
}

// ---- the shared presets folder: other programs write there

void PresetsTest::hostileFolderEntriesAreReadSafely() {
    QTemporaryDir dir;
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("fifo.env")).constData(), 0644) == 0);
    QVERIFY(QFile::link("/dev/zero", dir.filePath("zero.env")));
    touch(dir.path(), "big.env", "LENS=5\n" + QByteArray(1 << 20, 'x'));
    touch(dir.path(), "nul.env", QByteArray("LENS=240\n\0\n", 12));
    touch(dir.path(), "fine.env", "LENS=7\n");
    // Listed, never blocking, never read past a small cap.
    QCOMPARE(readPresets(dir.path()), (QList<Preset>{{"big", std::nullopt},
                                                     {"fifo", std::nullopt},
                                                     {"fine", 7},
                                                     {"nul", std::nullopt},
                                                     {"zero", std::nullopt}}));
}

struct ScriptRun {
    int status;
    QString out, err;
};

// The preset script run directly, as the shortcut keypad integration would.
static ScriptRun script(const QStringList& args, const QString& presets) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VUXACTL", VUXACTL_PATH);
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

void PresetsTest::scriptHoldsAgainstTheSharedFolder_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");  // empty: succeeds
    QTest::newRow("save onto a folder") << "folder" << QStringList{"save", "Wide"}
                                        << "ERROR: 'Wide.env' in the presets folder is not a file";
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

void PresetsTest::scriptHoldsAgainstTheSharedFolder() {
    QFETCH(QString, situation);
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    model_support::Rig rig;
    QDir().mkpath(rig.presets);
    QString preset = rig.presets + "/Wide.env", victim = rig.dir.filePath("victim");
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
        for (const std::string& line : rig.camera.trace())  // the camera never moved
            QVERIFY2(line.rfind("SET_CUR", 0) != 0, line.c_str());
    }
    QCOMPARE(model_support::lines(victim), QStringList{"precious"});
    if (situation == "link") {
        QVERIFY(!QFileInfo(preset).isSymLink());
        QCOMPARE(model_support::lines(preset), (QStringList{"LENS=240", "FOCUS=120"}));
    }
    QVERIFY(!QFileInfo::exists("/Wide.env"));
}

void PresetsTest::namesTheWindowMakesAreAccepted() {
    // "/Wide" becomes "-Wide" in the window; a long name that still fits.
    model_support::Rig rig;
    for (const QString& name : {*presetName("/Wide"), QString(245, 'w')}) {
        QCOMPARE(script({"save", name}, rig.presets).err, QString());
        QVERIFY(QFileInfo(rig.presets + "/" + name + ".env").isFile());
        ScriptRun applied = script({"apply", name, "af"}, rig.presets);
        QCOMPARE(applied.err, QString());
        QCOMPARE(applied.status, 0);
    }
    // Nothing but the presets is left in the folder.
    QCOMPARE(
        QDir(rig.presets).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        2);
}

void PresetsTest::overlappingAppliesNeverMix() {
    // Two runs at once (the window and the keypad, say) while the camera is
    // slow to take A's focus: B's moves would land in between. Each run must
    // leave lens and focus of one preset, never one of each.
    model_support::Rig rig;
    touch(rig.presets, "A.env", "LENS=300\nFOCUS=100\n");
    touch(rig.presets, "B.env", "LENS=600\nFOCUS=900\n");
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
    QCOMPARE(QString::fromStdString(seen), QString("600\n900\n"));       // B waited for A
    QVERIFY(!QFileInfo::exists(rig.presets + "/.camera-presets.lock"));  // released
}

QTEST_GUILESS_MAIN(PresetsTest)
#include "presets_test.moc"
