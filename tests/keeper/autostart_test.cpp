// The autostart entry read and written as desktops read it, checked against
// GLib's own reading (through python3-gi): what switches it off, and an Exec
// line that the session really launches from any path.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "platform/Autostart.h"

class AutostartTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void readAsDesktopsReadIt_data();
    void readAsDesktopsReadIt();
    void writtenSoTheSessionLaunchesIt_data();
    void writtenSoTheSessionLaunchesIt();
};

// GLib's answer for the entry at `path`: "enabled", "disabled", "launched"
// or "unlaunchable".
static QString glib(const QString& path, const QStringList& more = {}) {
    QProcess python;
    python.start("/usr/bin/python3", QStringList{GLIB_DESKTOP, path} + more);
    if (!python.waitForFinished(30000)) return "no answer";
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed() +
           QString::fromUtf8(python.readAllStandardError()).trimmed();
}

static void writeEntry(const QByteArray& text) {
    QDir().mkpath(QFileInfo(Autostart::entryPath()).path());
    QFile file(Autostart::entryPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

void AutostartTest::initTestCase() {
    QVERIFY2(!qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty(), "needs a home of its own");
}

void AutostartTest::readAsDesktopsReadIt_data() {
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<bool>("on");
    QTest::newRow("plain") << QByteArray() << true;
    QTest::newRow("hidden") << QByteArray("Hidden=true\n") << false;
    QTest::newRow("hidden spaced") << QByteArray("Hidden = true\n") << false;
    QTest::newRow("hidden as 1") << QByteArray("Hidden=1\n") << false;
    QTest::newRow("hidden false") << QByteArray("Hidden=false\n") << true;
    QTest::newRow("hidden not a boolean") << QByteArray("Hidden=True\n") << true;
    QTest::newRow("gnome off") << QByteArray("X-GNOME-Autostart-enabled=false\n") << false;
    QTest::newRow("gnome off spaced") << QByteArray("X-GNOME-Autostart-enabled = false\n") << false;
    QTest::newRow("gnome off as 0") << QByteArray("X-GNOME-Autostart-enabled=0\n") << false;
    QTest::newRow("gnome on") << QByteArray("X-GNOME-Autostart-enabled=true\n") << true;
    QTest::newRow("last key wins") << QByteArray("Hidden=true\nHidden=false\n") << true;
    QTest::newRow("comment") << QByteArray("#Hidden=true\n") << true;
    QTest::newRow("another group") << QByteArray("[Desktop Action Quiet]\nHidden=true\n") << true;
}

void AutostartTest::readAsDesktopsReadIt() {
    QFETCH(QByteArray, keys);
    QFETCH(bool, on);
    writeEntry("[Desktop Entry]\nType=Application\nName=Keeper\nExec=/bin/true --background\n" +
               keys);
    QCOMPARE(Autostart::enabled(), on);
    QCOMPARE(glib(Autostart::entryPath()), on ? QString("enabled") : QString("disabled"));
}

void AutostartTest::writtenSoTheSessionLaunchesIt_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "apps";
    QTest::newRow("spaces") << "My Apps";
    QTest::newRow("quote") << "a\"b";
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
    QVERIFY(Autostart::setEnabled(false, program));
}

QTEST_GUILESS_MAIN(AutostartTest)
#include "autostart_test.moc"
