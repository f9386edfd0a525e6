// The autostart entry read and written as desktops read it, checked against
// GLib's own reading (through python3-gi): what switches it off, and an Exec
// line that the session really launches from any path.
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "platform/Autostart.h"
#include "platform/OutsideFiles.h"

class AutostartTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void readAsDesktopsReadIt_data();
    void readAsDesktopsReadIt();
    void writtenSoTheSessionLaunchesIt_data();
    void writtenSoTheSessionLaunchesIt();
    void anEntryThatIsNotAFileIsNeverWaitedOn();
    void whatIsNotAFileIsMovedAside_data();
    void whatIsNotAFileIsMovedAside();
};

// GLib's answer for the entry at `path`: "enabled", "disabled", "launched"
// or "unlaunchable".
static QString glib(const QString& path, const QStringList& more = {}) {
    QProcess python;
    python.start("/usr/bin/python3", QStringList{GLIB_DESKTOP, path} + more);
    // "no answer" equals none of the expected words, so a hung or missing Python fails the
    // comparison that called this.
    if (!python.waitForFinished(30000)) return "no answer";
    // Error output is joined on, so a Python traceback fails the comparison and shows up in its
    // message.
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed() +
           QString::fromUtf8(python.readAllStandardError()).trimmed();
}

static void writeEntry(const QByteArray& text) {
    // A fresh configuration home has no folder for the entry yet, and QFile does not create one.
    QDir().mkpath(QFileInfo(Autostart::entryPath()).path());
    QFile file(Autostart::entryPath());
    // A failure here is recorded and returns from this helper only, not from the test that called
    // it.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

void AutostartTest::initTestCase() {
    // Qt Test runs no test function once initTestCase() fails, so without this variable no entry
    // gets written.
    QVERIFY2(!qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty(), "needs a home of its own");
}

void AutostartTest::readAsDesktopsReadIt_data() {
    // `keys` is the text added below a working entry, and `on` is whether autostart should then
    // count as on.
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<bool>("on");
    QTest::newRow("plain") << QByteArray() << true;
    QTest::newRow("hidden") << QByteArray("Hidden=true\n") << false;
    QTest::newRow("hidden spaced") << QByteArray("Hidden = true\n") << false;
    QTest::newRow("hidden as 1") << QByteArray("Hidden=1\n") << false;
    QTest::newRow("hidden false") << QByteArray("Hidden=false\n") << true;
    // Key files spell booleans in lower case or as 1 and 0; "True" is neither, so the entry is not
    // hidden.
    QTest::newRow("hidden not a boolean") << QByteArray("Hidden=True\n") << true;
    QTest::newRow("gnome off") << QByteArray("X-GNOME-Autostart-enabled=false\n") << false;
    QTest::newRow("gnome off spaced") << QByteArray("X-GNOME-Autostart-enabled = false\n") << false;
    QTest::newRow("gnome off as 0") << QByteArray("X-GNOME-Autostart-enabled=0\n") << false;
    QTest::newRow("gnome on") << QByteArray("X-GNOME-Autostart-enabled=true\n") << true;
    QTest::newRow("last key wins") << QByteArray("Hidden=true\nHidden=false\n") << true;
    QTest::newRow("comment") << QByteArray("#Hidden=true\n") << true;
    // The header starts a new group, so this Hidden belongs to the action and not to the entry.
    QTest::newRow("another group") << QByteArray("[Desktop Action Quiet]\nHidden=true\n") << true;
}

void AutostartTest::readAsDesktopsReadIt() {
    QFETCH(QByteArray, keys);
    QFETCH(bool, on);
    writeEntry("[Desktop Entry]\nType=Application\nName=Keeper\nExec=/bin/true --background\n" +
               keys);
    // Both readings are held to the same row, so the app and GLib cannot drift apart unnoticed.
    QCOMPARE(Autostart::enabled(), on);
    QCOMPARE(glib(Autostart::entryPath()), on ? QString("enabled") : QString("disabled"));
}

void AutostartTest::writtenSoTheSessionLaunchesIt_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "apps";
    QTest::newRow("spaces") << "My Apps";
    QTest::newRow("quote") << "a\"b";
    // The folder really bears this name: a $HOME expanded or a backquote run on the way would lead
    // to another path.
    QTest::newRow("dollar and backquote") << "$HOME`x`";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("not ASCII") << "caf\u00e9";
    QTest::newRow("percent") << "100%";
}

// The program stands for the app: it notes how it was started.
void AutostartTest::writtenSoTheSessionLaunchesIt() {
    QFETCH(QString, folder);
    QTemporaryDir dir;
    QString place = dir.filePath(folder);
    QVERIFY(QDir().mkpath(place));
    QString program = place + "/VuxaControl", note = dir.filePath("started");
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(
        "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" >\"$NOTE.tmp\" && mv \"$NOTE.tmp\" \"$NOTE\"\n");
    script.close();
    QVERIFY(::chmod(QFile::encodeName(program).constData(), 0755) == 0);
    qputenv("NOTE", QFile::encodeName(note));

    QString why;
    bool written = Autostart::setEnabled(true, program, &why);
    if (folder.contains('%')) {
        // No Exec line GLib both accepts and expands back to this path: said, not written.
        QVERIFY(!written);
        QVERIFY2(why.contains("%"), qPrintable(why));
        QVERIFY(!QFile::exists(Autostart::entryPath()));
        return;
    }
    QVERIFY2(written, qPrintable(why));
    QVERIFY(Autostart::enabled());
    QCOMPARE(glib(Autostart::entryPath()), QString("enabled"));
    QCOMPARE(glib(Autostart::entryPath(), {"--launch"}), QString("launched"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(note), 10000);
    QFile started(note);
    QVERIFY(started.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(started.readAll()), program + "\n--background\n");
    // Once the program is gone (the package purged), the session skips it.
    QVERIFY(QFile::remove(program));
    QCOMPARE(glib(Autostart::entryPath(), {"--launch"}), QString("unlaunchable"));
    QVERIFY(Autostart::setEnabled(false, program));
}

// A FIFO where the entry was (another program's, or a prank) would hold an
// open for reading until someone writes to it: the entry reads as absent.
void AutostartTest::anEntryThatIsNotAFileIsNeverWaitedOn() {
    QFile::remove(Autostart::entryPath());
    QDir().mkpath(QFileInfo(Autostart::entryPath()).path());
    QVERIFY(mkfifo(QFile::encodeName(Autostart::entryPath()).constData(), 0600) == 0);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!Autostart::enabled());
    QVERIFY(clock.elapsed() < 5000);
    QFile::remove(Autostart::entryPath());
    QVERIFY(mkdir(QFile::encodeName(Autostart::entryPath()).constData(), 0700) == 0);
    QVERIFY(!Autostart::enabled());
    QVERIFY(QDir().rmdir(Autostart::entryPath()));
}

void AutostartTest::whatIsNotAFileIsMovedAside_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("aside");
    QTest::newRow("FIFO") << "fifo" << true;
    QTest::newRow("folder") << "folder" << true;
    QTest::newRow("link to a FIFO") << "link to fifo" << true;
    QTest::newRow("regular file") << "file" << false;
    QTest::newRow("link to a file") << "link to file" << false;
    QTest::newRow("nothing") << "nothing" << false;
}

// The settings file as the window and the keeper check it before QSettings
// reads it: what is not a file goes aside, named in one line, and a file
// stays as it was.
void AutostartTest::whatIsNotAFileIsMovedAside() {
    QFETCH(QString, what);
    QFETCH(bool, aside);
    QTemporaryDir dir;
    const QString path = dir.filePath("Vuxa Control.conf"), other = dir.filePath("other");
    const QByteArray name = QFile::encodeName(path);
    if (what == "fifo") QVERIFY(mkfifo(name.constData(), 0600) == 0);
    if (what == "folder") QVERIFY(QDir().mkdir(path));
    if (what == "file" || what == "link to file") {
        QFile file(what == "file" ? path : other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\ncamera=VX0001\n");
    }
    if (what == "link to fifo") QVERIFY(mkfifo(QFile::encodeName(other).constData(), 0600) == 0);
    if (what.startsWith("link")) QVERIFY(QFile::link(other, path));
    QString said = platform::setAsideIfNotAFile(path);
    if (aside) {
        QCOMPARE(said, path + " was not a file; moved aside to " + path + ".not-a-file");
        QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
        QVERIFY(QFileInfo(path + ".not-a-file").exists() ||
                QFileInfo(path + ".not-a-file").isSymLink());
    } else {
        QCOMPARE(said, QString());
        QCOMPARE(QFileInfo(path).exists(), what != "nothing");
        QVERIFY(!QFileInfo::exists(path + ".not-a-file"));
    }
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(AutostartTest)
#include "autostart_test.moc"
