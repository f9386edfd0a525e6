// The updater against a real HTTP server on 127.0.0.1 serving real archives
// made by the release tooling and signed with a throwaway key: installing: the swap and what an
// interrupted one leaves, guards, unattended installs, and the real app updating itself.
#include <archive.h>
#include <archive_entry.h>

#include <signal.h>
#include <sys/stat.h>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QtTest>
#include <tuple>

#include "ContentView.h"
#include "HeaderBar.h"
#include "UpdaterFixture.h"

class UpdateInstallTest : public QObject, public UpdaterFixture {
    Q_OBJECT
  private slots:
    void initTestCase() { prepareKeys(); }
    void init() { prepareRound(); }
    void interruptedSwapIsCleanedAtStart();
    void secondStartDuringAnUpdateAcrossFilesystemsLeavesItWhole();
    void leftoversAreRemovedOnlyOnceTheirUpdateIsDead();
    void installReplacesTheBundleAndRelaunches();
    void unwritableInstallLeavesTheOldApp();
    void installGuards();
    void unattendedInstallOnlyWhenNewer();
    void runningAppUpdatesItselfAndComesBack();
};

// The pids of processes whose executable is `path`.
static QList<qint64> runningFrom(const QString& path) {
    QList<qint64> pids;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        qint64 pid = entry.toLongLong(&number);
        if (number && QFileInfo("/proc/" + entry + "/exe").symLinkTarget() == path) pids << pid;
    }
    return pids;
}

void UpdateInstallTest::interruptedSwapIsCleanedAtStart() {
    // What a kill during the swap leaves: the staged bundle beside the
    // installed one. The next start removes it, and nothing else.
    QString beside = QFileInfo(installed_).path();
    QDir().mkpath(beside + "/.VuxaControl.app.update-1234/Contents");
    QFile(beside + "/.VuxaControl.app.update-5678").open(QIODevice::WriteOnly);
    QFile(beside + "/Other.app").open(QIODevice::WriteOnly);
    auto u = updater(installed_);
    QCOMPARE(QDir(beside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"Other.app", "VuxaControl.app"}));
    QVERIFY(QFileInfo::exists(installed_ + "/Contents/Info.plist"));
}

// The temporary folder on another filesystem (a RAM disk), so the verified
// bundle is copied beside the installed one; meanwhile a second start of the
// app cleans up. It must leave the live update alone, and what is swapped in
// must be whole.
void UpdateInstallTest::secondStartDuringAnUpdateAcrossFilesystemsLeavesItWhole() {
    QTemporaryDir ram("/dev/shm/vuxa-update-XXXXXX");
    if (!ram.isValid()) QSKIP("no /dev/shm here");
    temporary_ = ram.path();
    QString bundle = makeBundle(dir_.filePath("rel-many"), "2", "2.0");
    // Enough files that the copy takes a while.
    QDir().mkpath(bundle + "/Contents/Resources/many");
    for (int i = 0; i < 200; i++) {
        QFile f(bundle + QString("/Contents/Resources/many/%1.txt").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(100 * 1024, char('a' + i % 26)));
    }
    release(bundle);
    auto u = updater(installed_);
    waitFor(*u, [&](auto done) { u->check(false, done); });
    QVERIFY(u->available().has_value());
    bool done = false;
    u->install([&] { done = true; });
    QDir beside(QFileInfo(installed_).path());
    bool sawStaging = false;
    std::unique_ptr<Updater> second;
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 60000) {
        QCoreApplication::processEvents();
        if (!second && !beside
                            .entryList({".VuxaControl.app.update-*"},
                                       QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                            .isEmpty()) {
            sawStaging = true;
            second = updater(installed_);  // its start-up cleanup runs now
        }
    }
    QVERIFY(done);
    QVERIFY2(sawStaging, "the copy beside the installed bundle was never seen");
    QVERIFY(alerts_.isEmpty());
    QString why;
    QVERIFY2(update::verifyBundle(installed_,
                                  *update::anchorFromPublicKey(publicKey_, IDENTIFIER, TEAM), &why),
             qPrintable(why));
    QCOMPARE(update::bundleBuild(installed_), std::optional<qint64>(2));
    QCOMPARE(quits_, 1);
    // And the update cleaned up after itself, in both places.
    QCOMPARE(beside.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"VuxaControl.app"});
    QCOMPARE(QDir(temporary_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// A real second process holds an update's lock: its download, work folder
// and staged bundle stay; once it is killed, the next start removes them.
void UpdateInstallTest::leftoversAreRemovedOnlyOnceTheirUpdateIsDead() {
    const QString id = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
    QString beside = QFileInfo(installed_).path();
    QStringList leftovers = {temporary_ + "/VuxaControlUpdate-" + id + ".zip",
                             temporary_ + "/VuxaControlUpdate-" + id,
                             beside + "/.VuxaControl.app.update-" + id};
    QFile(leftovers[0]).open(QIODevice::WriteOnly);
    QDir().mkpath(leftovers[1] + "/VuxaControl.app/Contents");
    QDir().mkpath(leftovers[2] + "/Contents");
    QProcess holder;
    // -o: the lock stays with flock itself, not with the command it runs.
    holder.start("flock", {"-o", temporary_ + "/VuxaControlUpdate-" + id + ".lock", "sleep", "60"});
    QVERIFY(holder.waitForStarted());
    QTRY_VERIFY(QFileInfo::exists(temporary_ + "/VuxaControlUpdate-" + id + ".lock"));
    QTest::qWait(200);  // the lock is taken right after the file is made

    auto live = updater(installed_);
    for (const QString& path : leftovers) QVERIFY2(QFileInfo::exists(path), qPrintable(path));

    ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
    QVERIFY(holder.waitForFinished());
    auto next = updater(installed_);
    for (const QString& path : leftovers) QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
    QCOMPARE(QDir(temporary_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(update::realDirectory(installed_));
}

void UpdateInstallTest::installReplacesTheBundleAndRelaunches() {
    QString bundle = makeBundle(dir_.filePath("rel-good"), "2", "2.0");
    release(bundle);
    auto u = updater(installed_);
    waitFor(*u, [&](auto done) { u->check(false, done); });
    QVERIFY(u->available().has_value());
    QSignalSpy changes(u.get(), &Updater::changed);
    waitFor(*u, [&](auto done) { u->install(done); });
    QVERIFY(alerts_.isEmpty());
    QCOMPARE(update::bundleBuild(installed_), std::optional<qint64>(2));
    QString why;
    QVERIFY2(update::verifyBundle(installed_,
                                  *update::anchorFromPublicKey(publicKey_, IDENTIFIER, TEAM), &why),
             qPrintable(why));
    QCOMPARE(quits_, 1);
    QTRY_VERIFY(QFileInfo::exists(relaunchLog_));
    QCOMPARE(
        QString::fromUtf8(fileBytes(relaunchLog_)).split('\n', Qt::SkipEmptyParts),
        (QStringList{"-c", "sleep 1; exec \"$0\"", installed_ + "/Contents/MacOS/VuxaControl"}));
    // Nothing of the old bundle is left beside the new one.
    QCOMPARE(QDir(QFileInfo(installed_).path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"VuxaControl.app"});
    QVERIFY(!u->installing());
}

void UpdateInstallTest::unwritableInstallLeavesTheOldApp() {
    // A folder that takes no new entries, even from root: the swap fails
    // with the system's reason, and the release is not lost on the way.
    QString fresh = makeBundle(dir_.filePath("rel-readonly"), "2", "2.0");
    QString error;
    QVERIFY(!update::placeBeside(fresh, "/proc/self/.VuxaControl.app.update-x", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo::exists(fresh + "/Contents/Info.plist"));
}

void UpdateInstallTest::installGuards() {
    auto u = updater(installed_);
    waitFor(*u, [&](auto done) { u->install(done); });  // nothing available
    QVERIFY(alerts_.isEmpty());
    QVERIFY(!u->installing());

    QString bundle = makeBundle(dir_.filePath("rel-guard"), "2", "2.0");
    release(bundle);
    waitFor(*u, [&](auto done) { u->check(false, done); });
    int requests = server_->requests().size();
    bool first = false, second = false;
    u->install([&] { first = true; });
    QVERIFY(u->installing());
    u->install([&] { second = true; });  // returns at once, no effect
    QVERIFY(second);
    QTRY_VERIFY_WITH_TIMEOUT(first, 60000);
    QCOMPARE(server_->requests().size(), requests + 1);  // one download
}

void UpdateInstallTest::unattendedInstallOnlyWhenNewer() {
    qputenv("VUXA_UPDATE_NOW", "");
    QString bundle = makeBundle(dir_.filePath("rel-now"), "1", "1.0");  // not newer
    release(bundle);
    auto u = updater(installed_);
    u->poll();
    QTRY_VERIFY(!server_->requests().isEmpty());
    QTest::qWait(500);
    QCOMPARE(server_->requests(),
             QStringList({"/feed/latest.json", "/feed/latest.json.minisig"}));  // no download
    u->cancelPoll();

    QString newer = makeBundle(dir_.filePath("rel-now2"), "2", "2.0");
    release(newer);
    auto v = updater(installed_);
    v->poll();
    QTRY_COMPARE_WITH_TIMEOUT(quits_, 1, 60000);
    QCOMPARE(update::bundleBuild(installed_), std::optional<qint64>(2));
    v->cancelPoll();
    qunsetenv("VUXA_UPDATE_NOW");
}

void UpdateInstallTest::runningAppUpdatesItselfAndComesBack() {
    // The installed app and the release: the real app built to trust the
    // build tree's throwaway key, as build 1 and build 2.
    QString root = dir_.filePath("e2e");
    QString installed = root + "/Applications/VuxaControl.app";
    QString next = root + "/release/VuxaControl.app";
    for (const auto& [bundle, build, version] :
         {std::tuple{installed, "1", "1.0"}, std::tuple{next, "2", "2.0"}}) {
        QDir().mkpath(QFileInfo(bundle).path());
        run("cp", {"-r", TESTKEY_BUNDLE, bundle});
        setPlist(bundle, "CFBundleVersion", build);
        setPlist(bundle, "CFBundleShortVersionString", version);
        setPlist(bundle, "VuxaUpdateFeed", server_->base() + "feed");
    }
    run(RELEASE_TOOL, {"--bundle", next, "--key", TESTKEY_SECRET, "--team", "TEAMTEST01", "--out",
                       serverRoot_ + "/feed"});

    QString snapshot = root + "/after.png";
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VUXA_UPDATE_NOW", "1");
    env.insert("VUXA_SIMULATOR", root + "/camera.json");
    env.insert("VUXA_PRESETS", root + "/presets");
    env.insert("XDG_CONFIG_HOME", root + "/config");
    // Late enough that only the relaunched app takes it.
    env.insert("VUXA_SNAPSHOT", snapshot);
    env.insert("VUXA_SNAPSHOT_DELAY", "4");
    app.setProcessEnvironment(env);
    // To files, not pipes: the relaunched app inherits them and outlives this one.
    app.setStandardOutputFile(root + "/app.out");
    app.setStandardErrorFile(root + "/app.err");
    QString exe = installed + "/Contents/MacOS/VuxaControl";
    // Whatever fails below, nothing started here outlives the test.
    auto endAll = qScopeGuard([&] {
        app.kill();
        app.waitForFinished(5000);
        for (qint64 pid : runningFrom(exe)) ::kill(static_cast<pid_t>(pid), SIGKILL);
    });
    app.start(exe);
    QVERIFY(app.waitForStarted());
    // Room for a loaded machine: quitting waits for a download and an unpacking.
    QTRY_VERIFY_WITH_TIMEOUT(app.state() == QProcess::NotRunning, 90000);  // it quit to update
    QVERIFY(app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0);
    QCOMPARE(update::bundleBuild(installed), std::optional<qint64>(2));
    QVERIFY(server_->requests().contains(
        "/feed/" + QFileInfo(QDir(serverRoot_ + "/feed").entryList({"*.zip"}).first()).fileName()));
    // And came back as the new version: the relaunched app writes its snapshot.
    QTRY_VERIFY_WITH_TIMEOUT(QImage(snapshot).width() > 0, 90000);
    QList<qint64> relaunched = runningFrom(exe);
    QCOMPARE(relaunched.size(), 1);
    for (qint64 pid : relaunched) ::kill(static_cast<pid_t>(pid), SIGTERM);
    QTRY_VERIFY(runningFrom(exe).isEmpty());
}

QTEST_MAIN(UpdateInstallTest)
#include "update_install_test.moc"
