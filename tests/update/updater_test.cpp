// The updater against a real HTTP server on 127.0.0.1 serving real archives
// made by the release tooling and signed with a throwaway key.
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
#include "HttpServer.h"
#include "Updater.h"

// The team and identifier a release must carry. makeBundle and release use them by default,
// updater() puts them in the trust it hands out, and a refusal case changes one of the two on the
// release's side.
const QString TEAM = "TEAMTEST01";
const QString IDENTIFIER = "com.pellworth.vuxa-control";

struct Alert {
    QString title, text;
};

// QtTest runs the private slots in order and calls init before each test function and each data
// row. The updater under test runs inside this process with its outer effects replaced: alerts are
// collected, quitting is counted and the relaunch shell is a script that logs. The server shares
// the same thread, so waiting has to keep the event loop turning.
class UpdaterTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void feedDecoding_data();
    void feedDecoding();
    void buildNumbers_data();
    void buildNumbers();
    void urlAppending();
    void settingsFromInfoPlist();
    void checks();
    void failingChecks();
    void noFeedMakesNoRequest();
    void packagedCopyNeverUpdatesItself_data();
    void packagedCopyNeverUpdatesItself();
    void feedMustBeSignedAndCurrent_data();
    void feedMustBeSignedAndCurrent();
    void installRefusesHostileReleases_data();
    void installRefusesHostileReleases();
    void archivesEscapingTheFolderAreRefused();
    void linkedBundlesAreOnlyDenied_data();
    void linkedBundlesAreOnlyDenied();
    void brokenDownloadsEndWithTheirReason_data();
    void brokenDownloadsEndWithTheirReason();
    void oversizedFeedIsAbandoned();
    void downloadCanBeCancelledAndChecksGoOn();
    void fullDiskIsReported();
    void bombsAreRefusedAndCleanedUp_data();
    void bombsAreRefusedAndCleanedUp();
    void windowKeepsRunningWhileUnpacking();
    void archiveModesAreNormalised();
    void interruptedSwapIsCleanedAtStart();
    void secondStartDuringAnUpdateAcrossFilesystemsLeavesItWhole();
    void leftoversAreRemovedOnlyOnceTheirUpdateIsDead();
    void installReplacesTheBundleAndRelaunches();
    void unwritableInstallLeavesTheOldApp();
    void installGuards();
    void unattendedInstallOnlyWhenNewer();
    void updateControls();
    void runningAppUpdatesItselfAndComesBack();

  private:
    QString makeBundle(const QString& where, const QString& build, const QString& version = "2.0",
                       const QString& identifier = IDENTIFIER);
    QString release(const QString& bundle, const QString& key = {}, const QString& team = TEAM);
    std::unique_ptr<Updater> updater(const QString& installed, QString publicKey = {},
                                     const QString& packageList = {});
    void expectRefused(const QString& message, Updater* u = nullptr);
    QString rezip(const QString& top, const QStringList& names);
    void publishFeed(const QString& sha256Override = {}, const QString& urlOverride = {},
                     qint64 build = 2);
    void signFeed(const QString& key, const QString& trustedComment);

    QTemporaryDir dir_;
    QString publicKey_, secretKey_, otherSecret_;
    std::unique_ptr<HttpServer> server_;
    // These belong to the current round: init sets them afresh, and a test may point temporary_
    // elsewhere before it makes its updater, which is given a copy of the path.
    QString serverRoot_, installed_, temporary_;
    QList<Alert> alerts_;
    int quits_ = 0;
    QString relaunchLog_;
};

// Replaces the string value that follows the key. A key that is not in the file is not added: the
// text is then written back unchanged. The value is escaped for XML, so an address with an
// ampersand stays well formed.
static void setPlist(const QString& bundle, const QString& key, const QString& value) {
    QFile file(bundle + "/Contents/Info.plist");
    file.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // The pattern has just two groups, so a value may start with a digit: for build 2 the
    // replacement begins with \12, which Qt takes as group 1 followed by 2, there being no group
    // 12.
    text.replace(QRegularExpression("(<key>" + QRegularExpression::escape(key) +
                                    "</key>\\s*<string>)[^<]*(</string>)"),
                 "\\1" + value.toHtmlEscaped() + "\\2");
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text.toUtf8());
}

static QByteArray fileBytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Waits up to a minute for the program and fails the test on an exit code other than 0, quoting
// its error output. QVERIFY2 returns from this helper only, so the caller goes on with the test
// already marked as failed. The arguments pass through no shell, so blanks and apostrophes in a
// path need no quoting.
static void run(const QString& program, const QStringList& args, const QString& cwd = {}) {
    QProcess p;
    p.setWorkingDirectory(cwd);
    p.start(program, args);
    QVERIFY2(p.waitForFinished(60000) && p.exitCode() == 0,
             qPrintable(program + " " + args.join(' ') + ": " + p.readAllStandardError()));
}

void UpdaterTest::initTestCase() {
    // The updater remembers the newest feed it saw, in the settings.
    static QTemporaryDir config;
    // Must come before the first QSettings is used, or the run would read and clear the settings
    // of the user who started it. The folder is static so that it lasts until the program ends.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // A throwaway key pair for this run, and another one nobody trusts.
    QString pub = dir_.filePath("release.pub");
    secretKey_ = dir_.filePath("release.key");
    otherSecret_ = dir_.filePath("other.key");
    // -W makes a key without a password, so later signing does not stop at a prompt.
    run("minisign", {"-G", "-W", "-p", pub, "-s", secretKey_});
    run("minisign", {"-G", "-W", "-p", dir_.filePath("other.pub"), "-s", otherSecret_});
    publicKey_ = QString::fromUtf8(fileBytes(pub));
    relaunchLog_ = dir_.filePath("relaunch.log");
    QFile shell(dir_.filePath("shell"));
    shell.open(QIODevice::WriteOnly);
    // Stands in for the shell that relaunches the app: it writes its arguments, one per line, to
    // the log. A log that exists therefore means a relaunch was tried, and its lines show the
    // command.
    shell.write(QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(relaunchLog_).toUtf8());
    shell.close();
    shell.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Gives each test and data row a world of its own: empty settings, no alerts, a numbered folder, a
// server and an installed app of build 1.
void UpdaterTest::init() {
    // The newest feed seen is remembered in the settings; left there, the feeds of an earlier row
    // could make this row's feed look out of date.
    QSettings().clear();
    alerts_.clear();
    quits_ = 0;
    QFile::remove(relaunchLog_);
    static int round = 0;
    QString here = dir_.filePath(QString("round%1").arg(++round));
    serverRoot_ = here + "/www";
    QDir().mkpath(serverRoot_);
    // Has to exist before makeBundle, which writes the server's address into the bundle.
    server_ = std::make_unique<HttpServer>(serverRoot_);
    installed_ = makeBundle(here + "/installed", "1", "1.0");
    temporary_ = here + "/tmp";
    QDir().mkpath(temporary_);
    QDir().mkpath(serverRoot_ + "/feed");
}

QString UpdaterTest::makeBundle(const QString& where, const QString& build, const QString& version,
                                const QString& identifier) {
    // A small bundle of the real layout: the built Info.plist and preset
    // script, and a stand-in executable (the real one is large to zip).
    QString bundle = where + "/VuxaControl.app";
    QDir().mkpath(bundle + "/Contents/MacOS");
    QDir().mkpath(bundle + "/Contents/Resources");
    // QFile::copy leaves an existing target alone. Rows that share a folder, such as those of
    // brokenDownloadsEndWithTheirReason, thus keep the first copy, and the setPlist calls below
    // bring its values, the server's port among them, up to date.
    QFile::copy(BUNDLE_DIR "/Contents/Info.plist", bundle + "/Contents/Info.plist");
    QFile::copy(BUNDLE_DIR "/Contents/Resources/camera-presets.sh",
                bundle + "/Contents/Resources/camera-presets.sh");
    QFile exe(bundle + "/Contents/MacOS/VuxaControl");
    exe.open(QIODevice::WriteOnly);
    exe.write("#!/bin/sh\nexit 0\n");
    exe.close();
    exe.setPermissions(exe.permissions() | QFileDevice::ExeOwner);
    // The copy takes over the source's permissions, so a read-only Info.plist would keep setPlist
    // from writing.
    QFile::setPermissions(bundle + "/Contents/Info.plist",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    setPlist(bundle, "CFBundleVersion", build);
    setPlist(bundle, "CFBundleShortVersionString", version);
    setPlist(bundle, "CFBundleIdentifier", identifier);
    setPlist(bundle, "VuxaUpdateFeed", server_->base() + "feed");  // as a real release carries it
    return bundle;
}

// Signs and zips `bundle` into the feed folder; returns the archive's name.
QString UpdaterTest::release(const QString& bundle, const QString& key, const QString& team) {
    QString out = serverRoot_ + "/feed";
    // An empty key stands for the run's own. The tool also writes latest.json, which publishFeed
    // and rezip then edit, so release has to come first when the feed is to name an archive.
    run(RELEASE_TOOL, {"--bundle", bundle, "--key", key.isEmpty() ? secretKey_ : key, "--team",
                       team, "--out", out, "--notes", "Sharper focus"});
    QJsonObject feed = QJsonDocument::fromJson(fileBytes(out + "/latest.json")).object();
    return feed["url"].toString();
}

// Edits chosen fields of the feed and signs it again with the genuine key, so that the feed itself
// is accepted and a refusal has to come from the changed field or the archive. Empty overrides
// keep a field as it is, but build is written on each call, as 2 unless given.
void UpdaterTest::publishFeed(const QString& sha256Override, const QString& urlOverride,
                              qint64 build) {
    QString path = serverRoot_ + "/feed/latest.json";
    QJsonObject feed = QJsonDocument::fromJson(fileBytes(path)).object();
    if (!sha256Override.isEmpty()) feed["sha256"] = sha256Override;
    if (!urlOverride.isEmpty()) feed["url"] = urlOverride;
    feed["build"] = build;
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QJsonDocument(feed).toJson());
    f.close();
    run(RELEASE_TOOL, {"--sign-feed", serverRoot_ + "/feed", "--key", secretKey_});
}

// Signs the feed as it stands with minisign itself, with any comment.
void UpdaterTest::signFeed(const QString& key, const QString& trustedComment) {
    QString feed = serverRoot_ + "/feed/latest.json";
    // -t sets the trusted comment, the line the expiry is read from. minisign covers it with a
    // signature of its own, so editing it later breaks verification.
    run("minisign", {"-S", "-s", key, "-m", feed, "-x", feed + ".minisig", "-t", trustedComment});
}

std::unique_ptr<Updater> UpdaterTest::updater(const QString& installed, QString publicKey,
                                              const QString& packageList) {
    Updater::Host host;
    host.bundle = installed;
    host.packageList = packageList.isEmpty() ? dir_.filePath("no-such.list") : packageList;
    host.alert = [this](const QString& title, const QString& text,
                        std::function<void()> dismissed) {
        alerts_.append({title, text});
        // Dismissed from the event loop and not from within alert, as a real box closes some time
        // after it was shown; the updater has returned from its call by then.
        QTimer::singleShot(0, dismissed);
    };
    host.quit = [this] { quits_++; };
    host.relaunchShell = dir_.filePath("shell");
    host.temporary = temporary_;
    return std::make_unique<Updater>(
        Updater::Trust{TEAM, IDENTIFIER, publicKey.isEmpty() ? publicKey_ : publicKey}, host);
}

// Starts an operation that reports its end through a callback and turns the event loop until the
// callback comes, for a minute at most. The loop is what lets the server answer and the download
// advance. An operation that calls back at once works too, since done is checked before the first
// wait.
static void waitFor(Updater&, std::function<void(std::function<void()>)> op) {
    bool done = false;
    op([&] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
}

// ---- feed and settings

using Rel = std::optional<Updater::Release>;

// An unknown key such as x is ignored, while a missing url, a build that is not a whole JSON
// number or notes of another type give no release. Null and absent notes mean the same.
void UpdaterTest::feedDecoding_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Rel>("release");
    QTest::newRow("with notes")
        << QByteArray(
               R"({"version":"2.1","build":7,"url":"a/b.zip","sha256":"ab","notes":"N","x":1})")
        << Rel(Updater::Release{"2.1", 7, "a/b.zip", "ab", "N"});
    QTest::newRow("notes null")
        << QByteArray(R"({"version":"2","build":7,"url":"u","sha256":"s","notes":null})")
        << Rel(Updater::Release{"2", 7, "u", "s", std::nullopt});
    QTest::newRow("notes absent") << QByteArray(
                                         R"({"version":"2","build":7,"url":"u","sha256":"s"})")
                                  << Rel(Updater::Release{"2", 7, "u", "s", std::nullopt});
    QTest::newRow("build as a string")
        << QByteArray(R"({"version":"2","build":"7","url":"u","sha256":"s"})") << Rel();
    QTest::newRow("build with a fraction")
        << QByteArray(R"({"version":"2","build":7.5,"url":"u","sha256":"s"})") << Rel();
    QTest::newRow("no url") << QByteArray(R"({"version":"2","build":7,"sha256":"s"})") << Rel();
    QTest::newRow("notes a number")
        << QByteArray(R"({"version":"2","build":7,"url":"u","sha256":"s","notes":3})") << Rel();
    QTest::newRow("an array") << QByteArray("[]") << Rel();
    QTest::newRow("an HTML page") << QByteArray("<html>404</html>") << Rel();
    // A double cannot hold 9223372036854775807 and would round it to 9223372036854775808, so this
    // row needs the integer to be read as one. The next row, one higher, must be refused instead
    // of wrapping or clamping.
    QTest::newRow("largest build")
        << QByteArray(R"({"version":"2","build":9223372036854775807,"url":"u","sha256":"s"})")
        << Rel(Updater::Release{"2", std::numeric_limits<qint64>::max(), "u", "s", std::nullopt});
    QTest::newRow("build just past 64 bits")
        << QByteArray(R"({"version":"2","build":9223372036854775808,"url":"u","sha256":"s"})")
        << Rel();
    QTest::newRow("build 1e300") << QByteArray(
                                        R"({"version":"2","build":1e300,"url":"u","sha256":"s"})")
                                 << Rel();
    QTest::newRow("build -1e300") << QByteArray(
                                         R"({"version":"2","build":-1e300,"url":"u","sha256":"s"})")
                                  << Rel();
}

void UpdaterTest::feedDecoding() {
    QFETCH(QByteArray, body);
    QFETCH(Rel, release);
    QCOMPARE(Updater::decodeFeed(body), release);
}

void UpdaterTest::buildNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("build");
    using B = std::optional<qint64>;
    QTest::newRow("plain") << "42" << B(42);
    QTest::newRow("plus") << "+42" << B(42);
    QTest::newRow("minus") << "-3" << B(-3);
    QTest::newRow("dotted") << "1.2.3" << B();
    QTest::newRow("blank around") << " 42" << B();
    QTest::newRow("empty") << "" << B();
    QTest::newRow("overflow") << "99999999999999999999" << B();
}

void UpdaterTest::buildNumbers() {
    QFETCH(QString, text);
    QFETCH(std::optional<qint64>, build);
    QCOMPARE(update::parseBuild(text), build);
}

// The last part of the feed address is kept with or without a closing slash. QUrl::resolved would
// behave otherwise: without the slash it would replace feed with latest.json.
void UpdaterTest::urlAppending() {
    QCOMPARE(Updater::appended(QUrl("http://h/feed"), "latest.json"),
             QUrl("http://h/feed/latest.json"));
    QCOMPARE(Updater::appended(QUrl("http://h/feed/"), "latest.json"),
             QUrl("http://h/feed/latest.json"));
    QCOMPARE(Updater::appended(QUrl("http://h"), "a/b.zip"), QUrl("http://h/a/b.zip"));
}

// Each change to the plist is followed by a new updater, which reads the bundle afresh. A build
// that is no whole number, here 1.2, counts as 0, an address that is no URL counts as no feed, and
// without a bundle the version is a question mark.
void UpdaterTest::settingsFromInfoPlist() {
    auto u = updater(installed_);
    QCOMPARE(u->build(), 1);
    QCOMPARE(u->version(), QString("1.0"));
    QCOMPARE(u->feed(), std::optional(QUrl(server_->base() + "feed")));
    setPlist(installed_, "CFBundleVersion", "1.2");
    setPlist(installed_, "VuxaUpdateFeed", "not a url");
    auto odd = updater(installed_);
    QCOMPARE(odd->build(), 0);
    QVERIFY(!odd->feed().has_value());
    auto outside = updater(QString());  // not running from a bundle
    QCOMPARE(outside->version(), QString("?"));
    QVERIFY(!outside->feed().has_value());
}

// ---- checks

void UpdaterTest::checks() {
    QString bundle = makeBundle(dir_.filePath("rel-checks"), "2");
    release(bundle);
    auto u = updater(installed_);
    // false is an automatic check, silent when it fails; true is one the user asked for, which has
    // to give an answer.
    waitFor(*u, [&](auto done) { u->check(false, done); });
    QVERIFY(u->available().has_value());
    QCOMPARE(u->available()->build, 2);
    QCOMPARE(u->available()->notes, std::optional<QString>("Sharper focus"));
    QVERIFY(!u->upToDate());

    // A lower build alone does not make a feed old: this one is signed afresh, so it is believed
    // and takes back the offer of build 2. Build 1 equals the running build, so the answer is up
    // to date.
    publishFeed({}, {}, 1);  // rolled back to the running build
    waitFor(*u, [&](auto done) { u->check(true, done); });
    QVERIFY(!u->available().has_value());
    QVERIFY(u->upToDate());
    QVERIFY(alerts_.isEmpty());

    // With and without the trailing slash, the same document is asked for.
    setPlist(installed_, "VuxaUpdateFeed", server_->base() + "feed/");
    auto slash = updater(installed_);
    waitFor(*slash, [&](auto done) { slash->check(false, done); });
    // The list runs on from the earlier checks, so its last two entries are this one's: the feed
    // and its signature, with no doubled slash.
    QCOMPARE(server_->requests().mid(server_->requests().size() - 2),
             QStringList({"/feed/latest.json", "/feed/latest.json.minisig"}));
    QCOMPARE(server_->requests().first(), QString("/feed/latest.json"));
}

void UpdaterTest::failingChecks() {
    QString bundle = makeBundle(dir_.filePath("rel-failing"), "3");
    release(bundle);
    publishFeed({}, {}, 3);
    auto u = updater(installed_);
    waitFor(*u, [&](auto done) { u->check(false, done); });
    QVERIFY(u->available().has_value());

    // The check now fails with the offer of build 3 in place. A failure says nothing about
    // releases, so it must neither withdraw the offer nor report the app as up to date.
    QFile::remove(serverRoot_ + "/feed/latest.json");  // 404 with an HTML page
    waitFor(*u, [&](auto done) { u->check(false, done); });
    QVERIFY(alerts_.isEmpty());           // automatic: silent
    QVERIFY(u->available().has_value());  // and the earlier release stays
    waitFor(*u, [&](auto done) { u->check(true, done); });
    QCOMPARE(alerts_.size(), 1);
    QCOMPARE(alerts_[0].title, QString("Couldn\u2019t check for updates"));
    QCOMPARE(alerts_[0].text, QString("The update server didn\u2019t answer. Try again later."));
    QVERIFY(!u->upToDate());
}

void UpdaterTest::noFeedMakesNoRequest() {
    setPlist(installed_, "VuxaUpdateFeed", "");
    auto u = updater(installed_);
    waitFor(*u, [&](auto done) { u->check(true, done); });
    QTest::qWait(100);
    QVERIFY(server_->requests().isEmpty());
    QVERIFY(alerts_.isEmpty());
    QVERIFY(!u->upToDate());
}

void UpdaterTest::packagedCopyNeverUpdatesItself_data() {
    QTest::addColumn<bool>("listed");
    QTest::newRow("named by the package's file list") << true;
    QTest::newRow("in a folder the user cannot write") << false;
}

// A newer release is published, but the package manager owns this copy:
// nothing is asked of the server, nothing installs, and a manual check says
// where updates come from.
void UpdaterTest::packagedCopyNeverUpdatesItself() {
    QFETCH(bool, listed);
    publishFeed();
    QString list = dir_.filePath("vuxa-control.list");
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One path a line, with the bundle between other entries. The canonical path is written, so
    // links in the temporary folder's own path are already resolved.
    file.write("/.\n/usr\n" + QFile::encodeName(QFileInfo(installed_).canonicalFilePath()) +
               "\n/usr/bin/vuxactl\n");
    file.close();
    QString folder = QFileInfo(installed_).absolutePath();
    // The second row reaches the same verdict without a list: a folder that refuses new entries
    // cannot take an update. Root passes over the permission bits, so the row means nothing there.
    if (!listed) {
        if (geteuid() == 0) QSKIP("root may write in any folder");
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    // Write permission has to come back even when a check returns early, or the temporary folder
    // could not be removed.
    auto writable = qScopeGuard([&] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    auto u = updater(installed_, {}, listed ? list : dir_.filePath("no-such.list"));
    QVERIFY(u->packaged());
    // Three ways in, and one alert in the end: poll and install stay silent, and the check the
    // user asked for explains itself. The wait afterwards lets a late request show.
    u->poll();
    waitFor(*u, [&](auto done) { u->check(true, done); });
    waitFor(*u, [&](auto done) { u->install(done); });
    QTest::qWait(200);
    QVERIFY(server_->requests().isEmpty());
    QCOMPARE(alerts_.size(), 1);
    QCOMPARE(alerts_[0].text,
             QString("Updates for Vuxa Control come from your system\u2019s package manager."));
    QVERIFY(!u->available() && !u->installing());

    // Not listed and writable: the copy the user installed updates itself.
    writable.dismiss();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto own = updater(installed_, {}, dir_.filePath("no-such.list"));
    QVERIFY(!own->packaged());
}

// How a feed can fail to be genuine and current. Each is refused before
// anything is downloaded, and says so in one line.
enum class Forged {
    unsigned_,
    otherKey,
    otherDocument,
    commentEdited,
    noExpiry,
    badExpiry,
    expired,
    replayed
};
Q_DECLARE_METATYPE(Forged)

void UpdaterTest::feedMustBeSignedAndCurrent_data() {
    QTest::addColumn<Forged>("forged");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("log");
    const QString notSigned =
        "The update server’s answer isn’t signed with Vuxa Control’s release key, so "
        "it was ignored.";
    const QString stale =
        "The update server’s answer is out of date, so it was ignored. Try again later.";
    QTest::newRow("no signature") << Forged::unsigned_ << notSigned
                                  << "latest.json.minisig: HTTP 404";
    QTest::newRow("another key") << Forged::otherKey << notSigned << "not signed";
    QTest::newRow("another document's signature")
        << Forged::otherDocument << notSigned << "not signed";
    QTest::newRow("expiry edited") << Forged::commentEdited << notSigned << "not signed";
    QTest::newRow("no expiry") << Forged::noExpiry << notSigned << "names no expiry";
    QTest::newRow("impossible expiry") << Forged::badExpiry << notSigned << "names no expiry";
    QTest::newRow("expired") << Forged::expired << stale << "expired at 2020-01-01T00:00:00Z";
    QTest::newRow("replayed") << Forged::replayed << stale << "older than one already seen";
}

void UpdaterTest::feedMustBeSignedAndCurrent() {
    QFETCH(Forged, forged);
    QFETCH(QString, text);
    QFETCH(QString, log);
    release(makeBundle(dir_.filePath(QString("rel-forged-%1").arg(int(forged))), "2"));
    QString feed = serverRoot_ + "/feed/latest.json", signature = feed + ".minisig";
    auto u = updater(installed_);
    auto expiresIn = [](int days) {
        return "expires=" +
               QDateTime::currentDateTimeUtc().addDays(days).toString("yyyy-MM-ddTHH:mm:ssZ");
    };
    switch (forged) {
        case Forged::unsigned_:
            QFile::remove(signature);
            break;
        case Forged::otherKey:
            signFeed(otherSecret_, expiresIn(30));
            break;
        // The signature is a real one by the right key, but over the feed of build 2; the feed it
        // is put beside names build 3.
        case Forged::otherDocument: {
            QByteArray genuine = fileBytes(signature);
            publishFeed({}, {}, 3);
            QFile f(signature);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(genuine);
            break;
        }
        // Moves the year of the expiry to 2999 and leaves the rest. The trusted comment is covered
        // by minisign's second signature, so the change makes it fail.
        case Forged::commentEdited: {
            QString text = QString::fromUtf8(fileBytes(signature));
            text.replace(QRegularExpression("expires=\\d{4}"), "expires=2999");
            QFile f(signature);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(text.toUtf8());
            break;
        }
        case Forged::noExpiry:
            signFeed(secretKey_, "file:latest.json");
            break;
        // Signed by the right key, but February has no 30th day: the date cannot be read, and that
        // counts the same as no date.
        case Forged::badExpiry:
            signFeed(secretKey_, "expires=2030-02-30T00:00:00Z");
            break;
        case Forged::expired:
            signFeed(secretKey_, "expires=2020-01-01T00:00:00Z");
            break;
        case Forged::replayed: {
            // Build 3 is seen with its feed; then the older genuine feed of
            // build 2, still unexpired, comes back.
            QByteArray older = fileBytes(feed), olderSignature;
            // Both feeds are signed by the right key and neither has expired, with 10 and 20 days
            // to run. The refusal can come only from what the updater remembers after the check of
            // build 3, when build 2 and its own signature are put back.
            signFeed(secretKey_, expiresIn(10));
            olderSignature = fileBytes(signature);
            publishFeed({}, {}, 3);
            signFeed(secretKey_, expiresIn(20));
            waitFor(*u, [&](auto done) { u->check(false, done); });
            QCOMPARE(u->available()->build, 3);
            for (auto [path, bytes] :
                 {std::pair{feed, older}, std::pair{signature, olderSignature}}) {
                QFile f(path);
                f.open(QIODevice::WriteOnly | QIODevice::Truncate);
                f.write(bytes);
            }
            break;
        }
    }
    // The replayed case has made a check of its own; its requests are dropped so that the list
    // below holds just those of the refused one.
    server_->clearRequests();
    // Has to be set before the check that logs. It also makes the message compulsory: QtTest fails
    // the test when an expected message does not come.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("check: .*" + QRegularExpression::escape(log)));
    waitFor(*u, [&](auto done) { u->check(true, done); });
    QCOMPARE(alerts_.size(), 1);
    QCOMPARE(alerts_[0].title, QString("Couldn’t check for updates"));
    QCOMPARE(alerts_[0].text, text);
    QVERIFY(!u->upToDate());
    // A replay leaves the genuine newer release offered; nothing else offers any.
    QCOMPARE(u->available().has_value(), forged == Forged::replayed);
    if (forged == Forged::replayed) QCOMPARE(u->available()->build, 3);
    // Refused before any download.
    for (const QString& request : server_->requests())
        QVERIFY2(request.startsWith("/feed/latest.json"), qPrintable(request));

    // Signed properly again, the same updater takes it.
    QFile::remove(signature);
    // Build 4 lies above the 3 that the replayed case has seen, so this ending fits each case. It
    // also shows that a refusal leaves nothing behind that blocks a later check.
    publishFeed({}, {}, 4);
    alerts_.clear();
    waitFor(*u, [&](auto done) { u->check(true, done); });
    QVERIFY(alerts_.isEmpty());
    QCOMPARE(u->available()->build, 4);
}

// ---- installation

enum class Tamper {
    uppercaseDigest,
    missingArchive,
    inFolder,
    upperCaseApp,
    otherKey,
    otherTeam,
    otherIdentifier,
    fileAdded,
    fileRemoved,
    fileChanged,
    modeFlipped,
    linkOutside,
    dottedBuild,
    otherBuild
};

// The messages show how far an install gets. A wrong digest ends it before unpacking, an archive
// that cannot be unpacked or holds no app at its top level comes next, then the signature, and the
// build number last. In each row the feed itself is genuine, so that the release is offered and
// the refusal falls to the install.
void UpdaterTest::installRefusesHostileReleases_data() {
    QTest::addColumn<Tamper>("tamper");
    QTest::addColumn<QString>("message");
    const QString checksum = "The download was damaged (checksum mismatch).";
    const QString noApp = "The update had no app in it.";
    const QString unsigned_ = "The update isn\u2019t signed by Pellworth.";
    const QString badBuild = "The downloaded app has an unexpected build number.";
    QTest::newRow("uppercase digest") << Tamper::uppercaseDigest << checksum;
    QTest::newRow("HTML error page") << Tamper::missingArchive << checksum;
    QTest::newRow("bundle inside a folder") << Tamper::inFolder << noApp;
    QTest::newRow(".APP") << Tamper::upperCaseApp << noApp;
    QTest::newRow("another key") << Tamper::otherKey << unsigned_;
    QTest::newRow("another team") << Tamper::otherTeam << unsigned_;
    QTest::newRow("another identifier") << Tamper::otherIdentifier << unsigned_;
    QTest::newRow("file added") << Tamper::fileAdded << unsigned_;
    QTest::newRow("file removed") << Tamper::fileRemoved << unsigned_;
    QTest::newRow("file changed") << Tamper::fileChanged << unsigned_;
    QTest::newRow("executable bit flipped") << Tamper::modeFlipped << unsigned_;
    QTest::newRow("link pointing outside")
        << Tamper::linkOutside << QString("Couldn\u2019t unpack the update.");
    QTest::newRow("dotted build") << Tamper::dottedBuild << badBuild;
    QTest::newRow("build other than the feed's") << Tamper::otherBuild << badBuild;
}

// Rewrites a signed bundle's manifest line for one file and signs it again,
// so that the bundle verifies and only what the test changed is wrong.
static void resign(const QString& bundle, const QString& file, const QString& key) {
    QString manifest = bundle + "/Contents/_CodeSignature/manifest";
    QString text = QString::fromUtf8(fileBytes(manifest));
    QString sum =
        QCryptographicHash::hash(fileBytes(bundle + "/" + file), QCryptographicHash::Sha256)
            .toHex();
    // A manifest line reads file, 64 hex digits, one character and the path. The new digest
    // replaces the old, and the single character is carried over as it stands. The manifest's own
    // signature no longer fits after that, hence the signing below.
    text.replace(
        QRegularExpression("file [0-9a-f]{64} (.) " + QRegularExpression::escape(file) + "\n"),
        "file " + sum + " \\1 " + file + "\n");
    QFile m(manifest);
    m.open(QIODevice::WriteOnly | QIODevice::Truncate);
    m.write(text.toUtf8());
    m.close();
    run("minisign", {"-S", "-s", key, "-m", manifest, "-x", manifest + ".minisig"});
}

void UpdaterTest::installRefusesHostileReleases() {
    QFETCH(Tamper, tamper);
    QFETCH(QString, message);
    QString where =
        dir_.filePath(QString("rel-%1").arg(QString(QTest::currentDataTag()).replace(' ', '-')));
    QString bundle = makeBundle(
        where, "2", "2.0", tamper == Tamper::otherIdentifier ? "com.example.other" : IDENTIFIER);
    QString archive = release(bundle, tamper == Tamper::otherKey ? otherSecret_ : QString(),
                              tamper == Tamper::otherTeam ? "OTHERTEAM1" : TEAM);
    QString zipPath = serverRoot_ + "/feed/" + archive;
    // Packs the changed bundle and puts its digest in a freshly signed feed, so the checksum holds
    // and the install gets as far as the change. The old archive is deleted first because zip adds
    // to an existing one, which would keep removed files. -y stores links as links.
    auto rezip = [&](const QString& top, const QString& name) {
        QFile::remove(zipPath);
        run("zip", {"-qry", zipPath, name}, top);
        publishFeed(
            QCryptographicHash::hash(fileBytes(zipPath), QCryptographicHash::Sha256).toHex());
    };
    QString resources = bundle + "/Contents/Resources/";
    switch (tamper) {
        case Tamper::uppercaseDigest:
            publishFeed(
                QJsonDocument::fromJson(fileBytes(serverRoot_ + "/feed/latest.json"))["sha256"]
                    .toString()
                    .toUpper());
            break;
        case Tamper::missingArchive:
            // The server answers with its HTML page for missing files. Those bytes are taken as
            // the download, and their digest does not match.
            publishFeed({}, "missing.zip");
            break;
        case Tamper::inFolder:
            QDir().mkpath(where + "/folder");
            run("mv", {bundle, where + "/folder/"});
            rezip(where, "folder");
            break;
        case Tamper::upperCaseApp:
            run("mv", {bundle, where + "/VuxaControl.APP"});
            rezip(where, "VuxaControl.APP");
            break;
        case Tamper::fileAdded:
            QFile(resources + "extra.sh").open(QIODevice::WriteOnly);
            rezip(where, "VuxaControl.app");
            break;
        case Tamper::fileRemoved:
            QFile::remove(resources + "camera-presets.sh");
            rezip(where, "VuxaControl.app");
            break;
        case Tamper::fileChanged: {
            QFile f(resources + "camera-presets.sh");
            f.open(QIODevice::Append);
            f.write("echo changed\n");
            f.close();
            rezip(where, "VuxaControl.app");
            break;
        }
        case Tamper::modeFlipped:
            // The contents keep their digest; what changes is the executable bit, which the script
            // had when it was signed.
            QFile::setPermissions(resources + "camera-presets.sh",
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            rezip(where, "VuxaControl.app");
            break;
        case Tamper::linkOutside:
            QFile::link("/etc/passwd", resources + "passwd");
            rezip(where, "VuxaControl.app");
            break;
        case Tamper::dottedBuild:
            // Signing again makes the changed plist genuine. 2.0.1 is no whole number, so the
            // install ends at the build number and not at the signature.
            setPlist(bundle, "CFBundleVersion", "2.0.1");
            resign(bundle, "Contents/Info.plist", secretKey_);
            rezip(where, "VuxaControl.app");
            break;
        case Tamper::otherBuild:
            // The bundle is build 2 and validly signed; the feed promises 5, and the two have to
            // agree.
            publishFeed({}, {}, 5);
            break;
        case Tamper::otherKey:
            publishFeed();  // a genuine feed naming a bundle another key signed
            break;
        case Tamper::otherTeam:
        case Tamper::otherIdentifier:
            break;  // signed that way by the tool itself
    }
    expectRefused(message);
}

// Runs a check and an install that must fail with the given message, then checks that the failure
// left no trace: the installed plist is the same, nothing quit or relaunched, and no extra entry
// stays in either folder. A caller passes its own updater when it needs limits or timeouts set,
// and must come with no alerts collected, since one is expected in total.
void UpdaterTest::expectRefused(const QString& message, Updater* given) {
    QByteArray before = fileBytes(installed_ + "/Contents/Info.plist");
    std::unique_ptr<Updater> own;
    Updater* u = given;
    if (!u) {
        own = updater(installed_);
        u = own.get();
    }
    waitFor(*u, [&](auto done) { u->check(false, done); });
    QVERIFY2(u->available().has_value(), "no release offered");
    waitFor(*u, [&](auto done) { u->install(done); });
    QCOMPARE(alerts_.size(), 1);
    QCOMPARE(alerts_[0].title, QString("Update failed"));
    QCOMPARE(alerts_[0].text, message);
    QVERIFY(!u->installing());
    QVERIFY(u->available().has_value());  // the button stays for another try
    QVERIFY(update::realDirectory(installed_));
    QCOMPARE(fileBytes(installed_ + "/Contents/Info.plist"), before);  // untouched
    QCOMPARE(quits_, 0);
    QVERIFY(!QFileInfo::exists(relaunchLog_));
    // Hidden entries are listed too, so a lock file or a staged bundle with a leading dot would be
    // noticed.
    QCOMPARE(QDir(temporary_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());  // neither the download nor the work folder stays
    QCOMPARE(QDir(QFileInfo(installed_).path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"VuxaControl.app"});
}

// An archive written entry by entry, as no release tool would.
static void writeZip(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& files,
                     const QList<std::pair<QByteArray, QByteArray>>& links = {}) {
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_filename(a, QFile::encodeName(path).constData());
    for (const auto& [name, data] : files) {
        // The name goes in as given, .. and leading slashes included, which is what the escaping
        // cases need. The size has to be set before the header is written, because the data that
        // follows is held to it.
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.constData());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, data.size());
        archive_write_header(a, e);
        archive_write_data(a, data.constData(), static_cast<size_t>(data.size()));
        archive_entry_free(e);
    }
    for (const auto& [name, target] : links) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.constData());
        archive_entry_set_filetype(e, AE_IFLNK);
        archive_entry_set_perm(e, 0777);
        archive_entry_set_symlink(e, target.constData());
        archive_write_header(a, e);
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

void UpdaterTest::archivesEscapingTheFolderAreRefused() {
    using Entries = QList<std::pair<QByteArray, QByteArray>>;
    struct Case {
        const char* what;
        Entries files, links;
        QString escapee;  // what must not exist afterwards
    };
    QString outside = dir_.filePath("escaped");
    QList<Case> cases = {
        {"dot dot", Entries{{"VuxaControl.app/Contents/Info.plist", "x"}, {"../escaped", "evil"}},
         Entries{}, outside},
        {"deep dot dot", Entries{{"a/../../escaped", "evil"}}, Entries{}, outside},
        {"absolute", Entries{{(outside + "-abs").toUtf8(), "evil"}}, Entries{}, outside + "-abs"},
        {"link out", Entries{}, Entries{{"VuxaControl.app", "/tmp"}}, QString()},
        {"link up", Entries{}, Entries{{"x", "../../.."}}, QString()},
        {"through a link", Entries{{"l/escaped-through", "evil"}},
         Entries{{"l", dir_.path().toUtf8()}}, dir_.filePath("escaped-through")},
    };
    int refused = 0;
    for (const Case& c : cases) {
        QString zip = dir_.filePath(QString("hostile-%1.zip").arg(refused));
        writeZip(zip, c.files, c.links);
        QTemporaryDir work;
        QString error;
        QVERIFY2(!update::unpack(zip, work.path(), &error), c.what);
        if (!c.escapee.isEmpty()) QVERIFY2(!QFileInfo::exists(c.escapee), c.what);
        refused++;
    }
    qInfo("hostile archives refused: %d of %d", refused, int(cases.size()));
    // A plain one unpacks.
    QString good = dir_.filePath("good.zip");
    // A link that stays inside the bundle is ordinary. It must survive as a link, so unpack may
    // not simply refuse links or replace them by copies.
    writeZip(good, {{"A.app/Contents/Info.plist", "<plist/>"}},
             {{"A.app/Contents/link", "Info.plist"}});
    QTemporaryDir work;
    QVERIFY(update::unpack(good, work.path()));
    QVERIFY(QFileInfo(work.filePath("A.app/Contents/link")).isSymLink());
}

// Re-packs what lies in `top` as the feed's archive and matches the feed's
// digest to it, as an attacker who controls the server would.
QString UpdaterTest::rezip(const QString& top, const QStringList& names) {
    QString name =
        QJsonDocument::fromJson(fileBytes(serverRoot_ + "/feed/latest.json"))["url"].toString();
    QString zipPath = serverRoot_ + "/feed/" + name;
    // zip would add to the old archive; with that deleted, the new one holds just the given names,
    // which lie at its top level because zip runs inside top.
    QFile::remove(zipPath);
    run("zip", QStringList{"-qry", zipPath} + names, top);
    publishFeed(QCryptographicHash::hash(fileBytes(zipPath), QCryptographicHash::Sha256).toHex());
    return zipPath;
}

void UpdaterTest::linkedBundlesAreOnlyDenied_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("message");
    const QString unsigned_ = "The update isn\u2019t signed by Pellworth.";
    QTest::newRow("the bundle is a link") << "bundle" << unsigned_;
    QTest::newRow("its Contents is a link") << "contents" << unsigned_;
}

void UpdaterTest::linkedBundlesAreOnlyDenied() {
    // A genuinely signed newer release, re-packed so that what is verified
    // is reached through a link. The signature leaves the attacker able only
    // to deny the update.
    QFETCH(QString, layout);
    QFETCH(QString, message);
    QString where = dir_.filePath("rel-linked-" + layout);
    QString real = makeBundle(where + "/real", "2", "2.0");
    release(real);
    // The one .app at the top level, A.app, is a link to the real bundle packed beside it under
    // real. Its target stays within the archive, so unpacking accepts it and the refusal has to
    // come from the verification.
    if (layout == "bundle") {
        QVERIFY(QFile::link("real/VuxaControl.app", where + "/A.app"));
        rezip(where, {"real", "A.app"});
    } else {
        // Here the .app folder is real and its Contents leads to the signed files of the other
        // bundle. The target is counted from inside VuxaControl.app, hence the two dots.
        QDir().mkpath(where + "/VuxaControl.app");
        QVERIFY(
            QFile::link("../real/VuxaControl.app/Contents", where + "/VuxaControl.app/Contents"));
        rezip(where, {"real", "VuxaControl.app"});
    }
    expectRefused(message);

    // Staging and the swap themselves refuse a link, whatever verified before.
    QString error;
    QString staged = QFileInfo(installed_).path() + "/.VuxaControl.app.update-link";
    QVERIFY(!update::placeBeside(where + "/A.app", staged, &error));
    // Creating the link fails when something has that name, so its success also shows that the
    // refused placeBeside left nothing behind.
    QVERIFY(QFile::link(where + "/real/VuxaControl.app", staged));
    QVERIFY(!update::swapIn(installed_, staged, &error));
    QFile::remove(staged);
    QVERIFY(update::realDirectory(installed_));
}

void UpdaterTest::brokenDownloadsEndWithTheirReason_data() {
    QTest::addColumn<HttpServer::Fault>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("stalled after the headers")
        << HttpServer::Fault::stall
        << QString("The download stalled: the update server stopped sending. Try again later.");
    QTest::newRow("endless") << HttpServer::Fault::endless
                             << QString("The download is larger than any update can be.");
    // No text is fixed for this row; the test checks that the message is neither empty nor the one
    // about the checksum.
    QTest::newRow("redirect to a local file") << HttpServer::Fault::redirect << QString();
    QTest::newRow("a trickle that never falls silent")
        << HttpServer::Fault::trickle
        << QString(
               "The download is too slow: the update server sends almost nothing. Try "
               "again later.");
}

void UpdaterTest::brokenDownloadsEndWithTheirReason() {
    QFETCH(HttpServer::Fault, fault);
    QFETCH(QString, message);
    QString name = release(makeBundle(dir_.filePath("rel-broken"), "2", "2.0"));
    server_->misbehave("/feed/" + name, fault, "file:///etc/passwd");
    auto u = updater(installed_);
    // A byte every 50 ms keeps the 1500 ms silence timer from firing, so the trickle has to be
    // stopped by its rate. At 20 bytes a second the promised 1,000,000 bytes would take 50,000
    // seconds, near 14 hours.
    u->setTransferTimeout(1500);
    // The limits are 1 MiB and 100 entries. The 1,000,000 bytes that the stalled and trickled
    // answers announce lie under 1,048,576, so the size limit does not end those before their own
    // reason does.
    u->setLimits({1 << 20, 100});
    // A redirect to a file on this machine must not be followed. The log may word it as a redirect
    // or a protocol error, so the pattern takes either.
    if (fault == HttpServer::Fault::redirect) {
        // Refused, and said so rather than blamed on the checksum.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("download of .*: .*(redirect|[Pp]rotocol).*"));
        waitFor(*u, [&](auto done) { u->check(false, done); });
        waitFor(*u, [&](auto done) { u->install(done); });
        QCOMPARE(alerts_.size(), 1);
        QVERIFY(alerts_[0].text != "The download was damaged (checksum mismatch).");
        QVERIFY(!alerts_[0].text.isEmpty());
        QCOMPARE(QDir(temporary_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        return;
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("download of .*"));
    expectRefused(message, u.get());
    // The server counts what it queued, so the bound of 64 MiB leaves room for the buffers between
    // the two ends; the download itself is capped at 1 MiB.
    if (fault == HttpServer::Fault::endless)
        QVERIFY(server_->endlessBytesSent() < 64 << 20);  // stopped near the cap
}

void UpdaterTest::downloadCanBeCancelledAndChecksGoOn() {
    QString name = release(makeBundle(dir_.filePath("rel-cancel"), "2", "2.0"));
    server_->misbehave("/feed/" + name, HttpServer::Fault::trickle);
    auto u = updater(installed_);
    waitFor(*u, [&](auto done) { u->check(false, done); });
    bool done = false;
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("download of .*: cancelled"));
    Camera camera(Tools{"/nonexistent/vuxactl", {}, dir_.path()});
    ContentView view(camera, u.get());
    QPushButton* cancel = nullptr;
    for (QPushButton* b : view.findChildren<QPushButton*>())
        if (b->accessibleName() == "Cancel Update") cancel = b;
    // isVisibleTo asks whether the button would show if the window did. The window is never shown
    // in this test, so isVisible would be false throughout.
    QVERIFY(cancel && !cancel->isVisibleTo(&view));
    u->install([&] { done = true; });
    QTRY_VERIFY(u->downloading() && cancel->isVisibleTo(&view));
    // Lets about four bytes of the trickle arrive, so that the cancel hits a running download.
    QTest::qWait(200);
    cancel->click();
    QTRY_VERIFY(done);
    QVERIFY(!cancel->isVisibleTo(&view));
    QVERIFY(!u->installing() && !u->downloading());
    QVERIFY(alerts_.isEmpty());  // the user's own choice: no alert
    QCOMPARE(QDir(temporary_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // The count is by exact path, which leaves the signature out; one more after the cancel means
    // a new check ran and the stopped install no longer holds it back.
    int before = server_->requests().count("/feed/latest.json");
    waitFor(*u, [&](auto d) { u->check(false, d); });
    QCOMPARE(server_->requests().count("/feed/latest.json"), before + 1);
    QVERIFY(u->available().has_value());
}

void UpdaterTest::oversizedFeedIsAbandoned() {
    // A feed document that never ends: the check gives up past a few
    // hundred kilobytes, as any failed check, instead of growing without end.
    server_->misbehave("/feed/latest.json", HttpServer::Fault::endless);
    auto u = updater(installed_);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("check: .* is larger than .*"));
    waitFor(*u, [&](auto done) { u->check(true, done); });
    QCOMPARE(alerts_.size(), 1);
    QCOMPARE(alerts_[0].title, QString("Couldn\u2019t check for updates"));
    QVERIFY(server_->endlessBytesSent() < 32 << 20);  // the rest sat in socket buffers

    // A feed that falls silent is named as such, not as "Operation canceled".
    server_->misbehave("/feed/latest.json", HttpServer::Fault::stall);
    u->setTransferTimeout(300);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("check: .*latest.json sent nothing for 0.3 s$"));
    waitFor(*u, [&](auto done) { u->check(true, done); });
    QCOMPARE(alerts_.size(), 2);
}

void UpdaterTest::fullDiskIsReported() {
    // Needs a small filesystem of its own: CTest runs this case alone with
    // VUXA_SMALL_DISK naming a 1 MiB tmpfs.
    QString small = qEnvironmentVariable("VUXA_SMALL_DISK");
    if (small.isEmpty()) QSKIP("run by the update.full_disk test with a small filesystem");
    QString bundle = makeBundle(dir_.filePath("rel-full"), "2", "2.0");
    QFile big(bundle + "/Contents/Resources/payload.bin");
    big.open(QIODevice::WriteOnly);
    // Random bytes do not compress, so the archive stays near 3 MiB and cannot fit on the 1 MiB
    // disk. Zeros would shrink to a few kB and fit.
    QByteArray noise(3 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < noise.size(); i++)
        noise[i] = char(QRandomGenerator::global()->generate());
    big.write(noise);
    big.close();
    release(bundle);
    temporary_ = small;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("download of .*"));
    expectRefused("There isn\u2019t enough disk space for the update.");
}

void UpdaterTest::bombsAreRefusedAndCleanedUp_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("declares more than the cap") << "declared";
    QTest::newRow("too many entries") << "entries";
    // 60 files, each under 60 folders of its own: few entries, many folders.
    QTest::newRow("folders a path implies") << "folders";
    QTest::newRow("a path too deep") << "deep";
}

void UpdaterTest::bombsAreRefusedAndCleanedUp() {
    QFETCH(QString, kind);
    QString name = release(makeBundle(dir_.filePath("rel-bomb-" + kind), "2", "2.0"));
    QString zipPath = serverRoot_ + "/feed/" + name;
    QFile::remove(zipPath);
    if (kind == "declared") {
        // 8 MiB of zeros compress to a few kB; the cap here is 1 MiB.
        writeZip(zipPath, {{"VuxaControl.app/Contents/zeros", QByteArray(8 << 20, '\0')}});
    } else if (kind == "entries") {
        QList<std::pair<QByteArray, QByteArray>> files;
        for (int i = 0; i < 300; i++)
            files.append({"VuxaControl.app/Contents/f" + QByteArray::number(i), "x"});
        writeZip(zipPath, files);
    } else if (kind == "folders") {
        QList<std::pair<QByteArray, QByteArray>> files;
        // 60 files are fewer than the 100 entries allowed, but each has a numbered folder with 20
        // more nested in it: 60 times 21 makes 1260 folders to create, which have to be counted
        // too.
        for (int i = 0; i < 60; i++) {
            QByteArray path = "VuxaControl.app/Contents/" + QByteArray::number(i);
            for (int depth = 0; depth < 20; depth++) path += "/d";
            files.append({path + "/f", "x"});
        }
        writeZip(zipPath, files);
    } else {
        // One file and 42 folders, the bundle and Contents among them, stay under 100; what is
        // left to refuse is the depth.
        QByteArray path = "VuxaControl.app/Contents";
        for (int depth = 0; depth < 40; depth++) path += "/d";
        writeZip(zipPath, {{path + "/f", "x"}});
    }
    // The archive must pass the download's own size limit, or the refusal would come before
    // unpacking.
    QVERIFY(QFileInfo(zipPath).size() < 1 << 20);
    publishFeed(QCryptographicHash::hash(fileBytes(zipPath), QCryptographicHash::Sha256).toHex());
    auto u = updater(installed_);
    u->setLimits({1 << 20, 100});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("install: .*"));
    expectRefused("Couldn\u2019t unpack the update.", u.get());
}

void UpdaterTest::windowKeepsRunningWhileUnpacking() {
    // Thousands of entries take a while to unpack: the event loop must keep
    // turning meanwhile, with the Updating state showing.
    QString name = release(makeBundle(dir_.filePath("rel-many"), "2", "2.0"));
    QString zipPath = serverRoot_ + "/feed/" + name;
    QFile::remove(zipPath);
    QList<std::pair<QByteArray, QByteArray>> files;
    for (int i = 0; i < 4000; i++)
        files.append({"VuxaControl.app/Contents/f" + QByteArray::number(i), "x"});
    writeZip(zipPath, files);
    publishFeed(QCryptographicHash::hash(fileBytes(zipPath), QCryptographicHash::Sha256).toHex());
    auto u = updater(installed_);
    waitFor(*u, [&](auto done) { u->check(false, done); });
    int turnsWhileUnpacking = 0;
    // A timer of 0 ms fires whenever the event loop is free, so one count means the loop turned
    // while the work folder was there. Unpacking that blocked this thread would leave the count at
    // 0.
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] {
        // The work folder exists only while the archive is being unpacked.
        if (u->installing() &&
            !QDir(temporary_).entryList({"VuxaControlUpdate-*"}, QDir::Dirs).isEmpty())
            turnsWhileUnpacking++;
    });
    tick.start(0);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("install: .*"));
    waitFor(*u, [&](auto done) { u->install(done); });
    QVERIFY2(turnsWhileUnpacking > 0, "the event loop stood still while unpacking");
    QCOMPARE(alerts_.size(), 1);  // unsigned files: refused after all
    QCOMPARE(QDir(temporary_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void UpdaterTest::archiveModesAreNormalised() {
    // A genuine release re-zipped with owner-only modes still installs, and
    // installs usable by everyone.
    QString where = dir_.filePath("rel-modes");
    QString bundle = makeBundle(where, "2", "2.0");
    release(bundle);
    // Takes the rights of group and others but leaves the owner's executable bit, the one that
    // must match the signature: folders become 0700 and Info.plist 0600.
    run("chmod", {"-R", "go-rwx", bundle});
    rezip(where, {"VuxaControl.app"});
    auto u = updater(installed_);
    waitFor(*u, [&](auto done) { u->check(false, done); });
    waitFor(*u, [&](auto done) { u->install(done); });
    QVERIFY2(alerts_.isEmpty(), alerts_.isEmpty() ? "" : qPrintable(alerts_[0].text));
    QCOMPARE(update::bundleBuild(installed_), std::optional<qint64>(2));
    auto mode = [](const QString& path) {
        // Zeroed first, so that a failed stat gives mode 0 and the comparison fails. The mask
        // keeps the permission bits and drops the file type.
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    };
    QCOMPARE(mode(installed_), 0755u);
    QCOMPARE(mode(installed_ + "/Contents/MacOS"), 0755u);
    QCOMPARE(mode(installed_ + "/Contents/MacOS/VuxaControl"), 0755u);
    QCOMPARE(mode(installed_ + "/Contents/Info.plist"), 0644u);
}

void UpdaterTest::interruptedSwapIsCleanedAtStart() {
    // What a kill during the swap leaves: the staged bundle beside the
    // installed one. The next start removes it, and nothing else.
    QString beside = QFileInfo(installed_).path();
    // Both names have the prefix the cleanup goes by, and it takes a plain file as well as a
    // folder. Making an updater is enough to run it. Other.app lacks the prefix and stays.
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
void UpdaterTest::secondStartDuringAnUpdateAcrossFilesystemsLeavesItWhole() {
    // A rename does not work across filesystems, so the bundle must be copied file by file beside
    // the installed one. That copy takes time and opens the gap this test is about.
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
    // Turned by hand, not by waitFor, because the folder has to be looked at between two rounds of
    // events. The second updater is made once, as soon as the staged bundle shows, and runs its
    // cleanup while the first is still at work.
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
    // Without this sighting the second start did not meet the copy, and the checks that follow
    // would prove nothing about it.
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
void UpdaterTest::leftoversAreRemovedOnlyOnceTheirUpdateIsDead() {
    // The id ties the names together: the download, the work folder, the staged bundle and the
    // lock file that tells whether their update still runs.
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
    // The lock is gone once the process has ended, so the next updater may not be made before
    // that.
    QVERIFY(holder.waitForFinished());
    auto next = updater(installed_);
    for (const QString& path : leftovers) QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
    QCOMPARE(QDir(temporary_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(update::realDirectory(installed_));
}

void UpdaterTest::installReplacesTheBundleAndRelaunches() {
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
    // The relaunch runs as a process of its own, so its log can appear after install has called
    // back.
    QTRY_VERIFY(QFileInfo::exists(relaunchLog_));
    // With -c, the argument after the script becomes $0, so the path is passed as data and needs
    // no quoting in the script. The second of sleep gives the old app time to end before the new
    // one starts.
    QCOMPARE(
        QString::fromUtf8(fileBytes(relaunchLog_)).split('\n', Qt::SkipEmptyParts),
        (QStringList{"-c", "sleep 1; exec \"$0\"", installed_ + "/Contents/MacOS/VuxaControl"}));
    // Nothing of the old bundle is left beside the new one.
    QCOMPARE(QDir(QFileInfo(installed_).path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"VuxaControl.app"});
    QVERIFY(!u->installing());
}

void UpdaterTest::unwritableInstallLeavesTheOldApp() {
    // A folder that takes no new entries, even from root: the swap fails
    // with the system's reason, and the release is not lost on the way.
    QString fresh = makeBundle(dir_.filePath("rel-readonly"), "2", "2.0");
    QString error;
    QVERIFY(!update::placeBeside(fresh, "/proc/self/.VuxaControl.app.update-x", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo::exists(fresh + "/Contents/Info.plist"));
}

void UpdaterTest::installGuards() {
    auto u = updater(installed_);
    // With nothing on offer install does nothing but still calls back; a caller that waits for the
    // callback would hang otherwise.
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
    // The callback of the refused call comes before install returns, which is why second can be
    // checked with no wait.
    u->install([&] { second = true; });  // returns at once, no effect
    QVERIFY(second);
    QTRY_VERIFY_WITH_TIMEOUT(first, 60000);
    QCOMPARE(server_->requests().size(), requests + 1);  // one download
}

void UpdaterTest::unattendedInstallOnlyWhenNewer() {
    // Set but empty already switches the unattended install on: the second half installs with no
    // call to install().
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
    // The quit comes at the end of a successful install, so one count stands for the whole way
    // from poll to swap.
    QTRY_COMPARE_WITH_TIMEOUT(quits_, 1, 60000);
    QCOMPARE(update::bundleBuild(installed_), std::optional<qint64>(2));
    v->cancelPoll();
    // Left set, it would let the window's poll in updateControls install without a click.
    qunsetenv("VUXA_UPDATE_NOW");
}

void UpdaterTest::updateControls() {
    QString bundle = makeBundle(dir_.filePath("rel-ui"), "2", "2.5");
    release(bundle);
    auto u = updater(installed_);
    Camera camera({"/nonexistent", {}, dir_.path()});
    ContentView view(camera, u.get());
    view.resize(800, 600);
    view.show();
    QPushButton* button = view.header().updateButton();
    QTRY_VERIFY_WITH_TIMEOUT(u->available().has_value(), 20000);  // the window's poll checked
    QVERIFY(button->isVisible());
    QCOMPARE(button->text(), QString("Update to 2.5"));
    QCOMPARE(button->toolTip(), QString("Sharper focus"));
    QVERIFY(button->isEnabled());

    // publishFeed cannot set a null, so the feed is edited here and signed again. Without notes
    // the tooltip falls back to a general sentence.
    QJsonObject feed =
        QJsonDocument::fromJson(fileBytes(serverRoot_ + "/feed/latest.json")).object();
    feed["notes"] = QJsonValue::Null;
    QFile f(serverRoot_ + "/feed/latest.json");
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QJsonDocument(feed).toJson());
    f.close();
    run(RELEASE_TOOL, {"--sign-feed", serverRoot_ + "/feed", "--key", secretKey_});
    waitFor(*u, [&](auto done) { u->check(false, done); });
    QCOMPARE(button->toolTip(), QString("A new version of Vuxa Control is available"));

    // The button must change within the click itself, with no turn of the event loop between, so a
    // second click finds it disabled.
    button->click();
    QCOMPARE(button->text(), QString("Updating\u2026"));
    QVERIFY(!button->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!u->installing(), 60000);
    QVERIFY2(alerts_.isEmpty(), alerts_.isEmpty() ? "" : qPrintable(alerts_[0].text));
    QCOMPARE(update::bundleBuild(installed_), std::optional<qint64>(2));

    // Nothing newer (the installed app is build 2 now): the latest-version alert.
    auto again = updater(installed_);
    ContentView second(camera, again.get());
    second.show();
    waitFor(*again, [&](auto done) { again->check(true, done); });
    QVERIFY(!second.header().updateButton()->isVisible());
    QVERIFY(again->upToDate());
    QMessageBox* box = nullptr;
    // The box may be found by its name under the window or, failing that, as the active modal
    // widget. The click on Ok then ends the up-to-date state, as the last check expects.
    QTRY_VERIFY((box = second.findChild<QMessageBox*>("latest")) != nullptr ||
                (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr);
    QCOMPARE(box->text(), QString("Vuxa Control 2.5 is the latest version."));
    box->button(QMessageBox::Ok)->click();
    QVERIFY(!again->upToDate());
}

// The pids of processes whose executable is `path`.
static QList<qint64> runningFrom(const QString& path) {
    QList<qint64> pids;
    // The entries of /proc whose names are numbers are processes. Their exe link names the program
    // file; a link that cannot be read gives an empty path and does not match.
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        qint64 pid = entry.toLongLong(&number);
        if (number && QFileInfo("/proc/" + entry + "/exe").symLinkTarget() == path) pids << pid;
    }
    return pids;
}

void UpdaterTest::runningAppUpdatesItselfAndComesBack() {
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
    // Signs the release alone, after its plist has its final values; a later change would break
    // the signature.
    run(RELEASE_TOOL, {"--bundle", next, "--key", TESTKEY_SECRET, "--team", "TEAMTEST01", "--out",
                       serverRoot_ + "/feed"});

    QString snapshot = root + "/after.png";
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The whole run needs no screen, camera or user: offscreen drawing, a simulated camera file
    // and the unattended install. Settings and presets go to the test's own folder.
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

// Makes the application object, which the widget tests need, and runs the slots. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(UpdaterTest)
#include "updater_test.moc"
