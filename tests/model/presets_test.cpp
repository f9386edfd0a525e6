// Shot presets: the listing rules, naming, apply and delete.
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

// Checks how preset files are listed, named, applied, saved and deleted, at two levels. The plain
// functions readPresets, presetLens and presetName get temporary folders or literal text, while
// PresetShelf and Camera are mostly run against a Rig, which records the script runs and listings.
// Those actions finish later, so the tests turn the event loop until the camera is idle or the run
// counts fit, and only then compare. A slot ending in _data fills the rows for the test of the
// same name. Each test builds its own folder or Rig, so nothing carries over to the next.
class PresetsTest : public QObject {
    Q_OBJECT
  private slots:
    void listsOnlyEnvFilesInFinderOrder();
    void lensLine_data();
    void lensLine();
    void missingDirectoryGivesNoPresets();
    void keptReadingSeesEveryChange_data();
    void keptReadingSeesEveryChange();
    void namesThatAreNotUtf8();
    void saveRule_data();
    void saveRule();
    void applyTellsTheAutofocusState();
    void quickAppliesSendOnlyTheLast();
    void deleteRemovesTheFileEvenIfAlreadyGone();
    void savedPresetAppearsAndAppliesOnTheCamera();
};

static QStringList names(const QList<Preset>& presets) {
    QStringList out;
    for (const Preset& p : presets) out << p.name;
    return out;
}

void PresetsTest::listsOnlyEnvFilesInFinderOrder() {
    QTemporaryDir dir;
    // Ten files, seven presets: "wide.ENV" is left out because the suffix match heeds case,
    // "notes.txt" has another suffix, and ".env.1234" contains ".env" but does not end in it.
    for (const char* name : {"Wide.env", "wide.ENV", "Close.env", "notes.txt", "Shot 10.env",
                             "shot 2.env", "Shot 1.env", ".hidden.env", "a.b.env", ".env.1234"})
        touch(dir.path(), name);
    // The order ignores case and compares runs of digits as numbers, so "shot 2" stands between
    // "Shot 1" and "Shot 10". Only the last ".env" is cut off, which leaves "a.b" whole.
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
    // Everything after the equals sign must be the number; leading digits alone do not yield 12.
    QTest::newRow("letters after digits") << QByteArray("LENS=12ab\n") << L();
    QTest::newRow("space before digits") << QByteArray("LENS= 12\n") << L();
    // Only the newline ends a line, so the carriage return stays in the value and spoils it.
    QTest::newRow("carriage return") << QByteArray("LENS=12\r\n") << L();
    QTest::newRow("minus") << QByteArray("LENS=-40\n") << L(-40);
    QTest::newRow("plus") << QByteArray("LENS=+40\n") << L(40);
    QTest::newRow("first LENS line wins") << QByteArray("FOCUS=300\nLENS=80\nLENS=90\n") << L(80);
    // The search stops at the first LENS line even if its value cannot be read, so the 90 below is
    // not a fallback.
    QTest::newRow("a bad first LENS line is final") << QByteArray("LENS=x\nLENS=90\n") << L();
    QTest::newRow("empty lines skipped") << QByteArray("\n\nLENS=7\n") << L(7);
    // Twenty digits exceed the qint64 maximum of 9223372036854775807. The result is no value, not
    // a clamped one.
    QTest::newRow("too large") << QByteArray("LENS=99999999999999999999\n") << L();
    // Bad bytes anywhere void the whole text, even though the LENS line before them is well
    // formed.
    QTest::newRow("not UTF-8") << QByteArray("LENS=5\n\xff\xfe\n") << L();
    QTest::newRow("no LENS line") << QByteArray("FOCUS=1\n") << L();
}

void PresetsTest::lensLine() {
    QFETCH(QByteArray, text);
    QFETCH(std::optional<qint64>, lens);
    // The same bytes are parsed twice, here directly and below through a file, so the folder
    // reading is held to the same rule.
    QCOMPARE(presetLens(text), lens);
    QTemporaryDir dir;
    touch(dir.path(), "P.env", text);
    QCOMPARE(readPresets(dir.path()), (QList<Preset>{{"P", lens}}));  // listed either way
}

void PresetsTest::missingDirectoryGivesNoPresets() {
    QTemporaryDir dir;
    PresetShelf shelf(dir.filePath("no/such/presets"));
    QSignalSpy spy(&shelf, &PresetShelf::changed);
    shelf.load();
    // wait() succeeds only on a signal that arrives after it is called. load() must therefore
    // report later, from the event loop; a signal sent inside load() would be counted by the spy
    // but time out here.
    QVERIFY(spy.wait());  // notified even when nothing changed
    QVERIFY(shelf.presets().isEmpty());
    QCOMPARE(spy.count(), 1);
    QVERIFY(!QFileInfo::exists(dir.filePath("no")));  // never created by the app
}

// A reading that keeps what it saw for the next one must still see what
// another program did to the folder, at the latest after ten readings.
void PresetsTest::keptReadingSeesEveryChange_data() {
    QTest::addColumn<QString>("change");
    for (const char* change : {"added", "removed", "renamed", "replaced by a rename",
                               "rewritten in place", "made a FIFO", "nothing"})
        QTest::newRow(change) << QString(change);
}

void PresetsTest::keptReadingSeesEveryChange() {
    QFETCH(QString, change);
    QTemporaryDir dir;
    for (int i = 1; i <= 3; ++i) touch(dir.path(), QString("Shot %1.env").arg(i), "LENS=300\n");
    PresetCache cache;
    // This reading fills the cache. One change is then made behind its back, chosen by the row,
    // and the later readings have to notice it.
    QList<Preset> before = readPresets(dir.path(), &cache);
    QCOMPARE(before.size(), 3);
    QString first = dir.filePath("Shot 1.env");
    if (change == "added") touch(dir.path(), "Shot 4.env", "LENS=400\n");
    if (change == "removed") QVERIFY(QFile::remove(first));
    if (change == "renamed") QVERIFY(QFile::rename(first, dir.filePath("Close.env")));
    if (change == "replaced by a rename") {
        // The new text is first written under a name the listing ignores, then renamed over the
        // preset. The set of preset names stays the same while the file behind one of them is
        // another.
        touch(dir.path(), ".new", "LENS=555\n");
        QVERIFY(::rename(QFile::encodeName(dir.filePath(".new")), QFile::encodeName(first)) == 0);
    }
    // Writing into an existing file leaves the folder's own modification time alone, so watching
    // the folder is not enough. The text grows from 9 to 10 bytes, so the file's size differs as
    // well.
    if (change == "rewritten in place") {
        QFile f(first);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("LENS=6000\n");
    }
    if (change == "made a FIFO") {
        // A FIFO under a preset's name: a plain blocking open for reading would wait for a writer
        // that never comes, and the reading would hang.
        QVERIFY(QFile::remove(first));
        QVERIFY(::mkfifo(QFile::encodeName(first).constData(), 0644) == 0);
    }
    QList<Preset> kept;
    for (int reading = 0; reading < 10; ++reading) kept = readPresets(dir.path(), &cache);
    QCOMPARE(kept, readPresets(dir.path()));  // as a fresh reading finds it
    // Equal addresses mean that both lists share one storage, so an unchanged folder hands back
    // the cached list and does not build an equal one. constData() is used because it does not
    // detach.
    if (change == "nothing") QVERIFY(kept.constData() == before.constData());  // the same list
}

// Other programs may name files in any bytes: such a preset is shown with
// a replacement character, and can be applied and deleted.
void PresetsTest::namesThatAreNotUtf8() {
    Rig rig;
    QDir().mkpath(rig.presets);
    // The byte 0xff occurs in no valid UTF-8. Decoding turns it into U+FFFD, and encoding that
    // again gives other bytes, so the file cannot be found through its shown name.
    QByteArray raw = QFile::encodeName(rig.presets) + "/Wide\xff.env";
    {  // by its bytes: no QString can name it
        FILE* file = ::fopen(raw.constData(), "w");
        QVERIFY(file);
        ::fputs("LENS=500\nFOCUS=40\n", file);
        ::fclose(file);
    }
    Camera camera(rig.tools);
    PresetShelf shelf(rig.presets);
    // load() is not called in this test; the shelf fills because it follows the camera's refresh.
    shelf.follow(camera);
    refreshNow(camera);
    QTRY_COMPARE(shelf.presets().size(), 1);
    Preset preset = shelf.presets().first();
    QCOMPARE(preset.name, QString("Wide\uFFFD"));
    QCOMPARE(preset.lens, std::optional<qint64>(500));
    camera.apply(preset);
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle() && rig.listings() >= 2, 20000);
    // The script gets the raw bytes in hex: 57 69 64 65 is "Wide", followed by ff.
    QCOMPARE(rig.scriptRuns().last(), QString("apply --hex 57696465ff af"));
    // Read from the rig's camera itself: the 500 shows that the script found the file by those
    // bytes.
    QCOMPARE(QString::fromStdString(rig.camera.vuxactl({"get", "lens"}).out).trimmed(),
             QString("500"));
    camera.overwritePreset(preset);  // the tile's "Save Current Shot as"
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle() && rig.scriptRuns().size() == 2, 20000);
    QVERIFY(::access(raw.constData(), F_OK) == 0);  // saved over the same file
    // The preset's own file does not appear either, since its name cannot be decoded. An empty
    // list thus means that saving made no second file under the replacement name.
    QCOMPARE(QDir(rig.presets).entryList({"*.env"}, QDir::Files), QStringList());  // no other
    shelf.remove(preset);
    // No wait is needed: both the file and the list entry are gone when remove() returns.
    QVERIFY(::access(raw.constData(), F_OK) != 0);
    QVERIFY(shelf.presets().isEmpty());
}

void PresetsTest::saveRule_data() {
    QTest::addColumn<QString>("entered");
    QTest::addColumn<std::optional<QString>>("name");
    using N = std::optional<QString>;
    QTest::newRow("plain") << "Wide" << N("Wide");
    // Blanks at both ends go, and the slash becomes a hyphen because it would otherwise separate
    // folders in the file's path.
    QTest::newRow("spaces and slash") << " \tClose/Up  " << N("Close-Up");
    QTest::newRow("only spaces") << "  \t " << N();
    QTest::newRow("empty") << "" << N();
    // Line breaks are not among the blanks that are trimmed.
    QTest::newRow("line breaks kept") << "\nA\n" << N("\nA\n");
    QTest::newRow("inner spaces kept") << " Shot  2 " << N("Shot  2");
    // Em space, no-break space and en space are trimmed like ordinary ones.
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
    // Three runs: the apply of A, the autofocus write and the apply of B. B is requested without
    // waiting for the write to finish, and still has to go out as "mf".
    QTRY_COMPARE_WITH_TIMEOUT(rig.scriptRuns().size(), 3, 20000);
    QCOMPARE(rig.scriptRuns().last(), QString("apply B mf"));
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle(), 20000);
}

void PresetsTest::quickAppliesSendOnlyTheLast() {
    Rig rig;
    Camera camera(rig.tools);
    camera.apply({"First", std::nullopt});
    camera.apply({"Second", std::nullopt});
    // Both applies are requested before the event loop turns again, so the second replaces the
    // first while it is still waiting. One listing follows, not two.
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle() && rig.listings() == 1, 20000);
    QCOMPARE(rig.scriptRuns(), QStringList{"apply Second af"});
}

void PresetsTest::deleteRemovesTheFileEvenIfAlreadyGone() {
    QTemporaryDir dir;
    touch(dir.path(), "Keep.env", "LENS=1\n");
    touch(dir.path(), "Gone.env", "LENS=2\n");
    PresetShelf shelf(dir.path());
    shelf.load();
    QTRY_COMPARE(shelf.presets().size(), 2);
    Preset gone = shelf.presets()[0];
    // remove() returns the reason for a failure; an empty string means success.
    QCOMPARE(shelf.remove(gone), QString());
    QVERIFY(!QFileInfo::exists(dir.filePath("Gone.env")));
    QCOMPARE(names(shelf.presets()), QStringList{"Keep"});
    QCOMPARE(shelf.remove(gone), QString());  // already gone: no harm
    QCOMPARE(names(shelf.presets()), QStringList{"Keep"});
    // One that cannot go (even root cannot unlink a directory) says why.
    QVERIFY(QDir(dir.path()).mkdir("Stuck.env"));
    shelf.load();
    QTRY_COMPARE(shelf.presets().size(), 2);
    // The directory is listed because its name fits, and it sorts after "Keep", hence index 1. The
    // text is the system's own for unlinking a directory.
    QCOMPARE(shelf.remove(shelf.presets().value(1)), QString("Is a directory"));
    QCOMPARE(names(shelf.presets()), (QStringList{"Keep", "Stuck"}));
}

void PresetsTest::savedPresetAppearsAndAppliesOnTheCamera() {
    Rig rig;
    Camera camera(rig.tools);
    PresetShelf shelf(rig.presets);
    shelf.follow(camera);
    refreshNow(camera);
    camera.moveLens(450);
    camera.savePreset("  Tele/Close ");
    // The refresh made the first listing; the lens move and the save share the second.
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle() && rig.listings() == 2, 20000);
    QTRY_COMPARE(shelf.presets(), (QList<Preset>{{"Tele-Close", 450}}));
    // The lens write must go out before the save, or the preset would store the old position and
    // not 450.
    QCOMPARE(rig.scriptRuns(), (QStringList{"lens 450", "save Tele-Close"}));

    // Elsewhere the lens and focus move on; applying brings both back.
    rig.camera.set_cur(10, 2, 300);
    rig.camera.set_cur(1, 8, 0);
    rig.camera.set_cur(1, 6, 700);
    // The third listing, which shows the camera object the moved values; the apply below brings
    // the fourth.
    refreshNow(camera);
    camera.apply(shelf.presets()[0]);
    QTRY_VERIFY_WITH_TIMEOUT(camera.isIdle() && rig.listings() == 4, 20000);
    QCOMPARE(camera.number("lens"), std::optional<qint64>(450));
    // This test never asks for a focus of 120: it is what the camera held when the preset was
    // saved, and the apply brings it back from 700.
    QCOMPARE(camera.number("focus"), std::optional<qint64>(120));
    QCOMPARE(camera.boolean("focus-auto"), std::optional<bool>(false));  // "mf" kept it manual
    QCOMPARE(camera.message(), std::optional<QString>("Applied Tele-Close"));
    QCOMPARE(camera.messageTone(), Camera::Tone::confirmation);
}

QTEST_GUILESS_MAIN(PresetsTest)
#include "presets_test.moc"
