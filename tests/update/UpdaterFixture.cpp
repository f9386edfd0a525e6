/*
 * Builds what an update test needs: throwaway signing keys, a small installed bundle, a local
 * server with a signed feed, and an Updater whose alerts, quits and relaunches are recorded
 * instead of shown or carried out. prepareKeys has to run first, as it redirects the settings and
 * makes the keys; prepareRound then gives each round its own folders and server. A test puts a
 * bundle into the feed with release, may alter it with publishFeed, signFeed or rezip, and lets
 * expectRefused check that installing it fails and leaves nothing behind.
 */
#include "UpdaterFixture.h"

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

// Replaces the text of the string element that follows key. The key must already be in the file,
// as nothing is added for a missing one.
void setPlist(const QString& bundle, const QString& key, const QString& value) {
    QFile file(bundle + "/Contents/Info.plist");
    file.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // The value may start with a digit: "\1" before "1.0" reads like group 11, but the pattern has
    // only two groups, so Qt takes group 1 and keeps the digit as text. Escaping keeps a "<" or
    // "&" in the value from breaking the XML.
    text.replace(QRegularExpression("(<key>" + QRegularExpression::escape(key) +
                                    "</key>\\s*<string>)[^<]*(</string>)"),
                 "\\1" + value.toHtmlEscaped() + "\\2");
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text.toUtf8());
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Runs a program to its end and fails the test unless it exits with 0 within a minute. QVERIFY2
// returns from this function only, so the caller still goes on to its next line.
void run(const QString& program, const QStringList& args, const QString& cwd) {
    QProcess p;
    p.setWorkingDirectory(cwd);
    p.start(program, args);
    QVERIFY2(p.waitForFinished(60000) && p.exitCode() == 0,
             qPrintable(program + " " + args.join(' ') + ": " + p.readAllStandardError()));
}

// Starts an operation that reports its end through a callback, and keeps the event loop turning
// until then, so that timers, network replies and processes can make progress.
void waitFor(Updater&, std::function<void(std::function<void()>)> op) {
    bool done = false;
    op([&] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
}

void UpdaterFixture::prepareKeys() {
    // The updater remembers the newest feed it saw, in the settings.
    static QTemporaryDir config;
    // Has to be set before prepareRound clears QSettings, which would otherwise empty the user's
    // own settings. The folder is static so that it lasts for the whole run.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // A throwaway key pair for this run, and another one nobody trusts.
    QString pub = dir_.filePath("release.pub");
    secretKey_ = dir_.filePath("release.key");
    otherSecret_ = dir_.filePath("other.key");
    // -W makes a key without a password; minisign would otherwise ask for one and wait.
    run("minisign", {"-G", "-W", "-p", pub, "-s", secretKey_});
    run("minisign", {"-G", "-W", "-p", dir_.filePath("other.pub"), "-s", otherSecret_});
    publicKey_ = QString::fromUtf8(fileBytes(pub));
    relaunchLog_ = dir_.filePath("relaunch.log");
    QFile shell(dir_.filePath("shell"));
    shell.open(QIODevice::WriteOnly);
    // Stands in for the shell that relaunches the application: it writes its arguments to the log,
    // one per line. That the log exists at all shows that a relaunch was asked for.
    shell.write(QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(relaunchLog_).toUtf8());
    shell.close();
    // Done after the file is closed, since Linux refuses to execute a file that is still open for
    // writing.
    shell.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void UpdaterFixture::prepareRound() {
    // Clears the newest feed remembered from the round before, which could otherwise affect how
    // this round's feed is judged.
    QSettings().clear();
    alerts_.clear();
    quits_ = 0;
    QFile::remove(relaunchLog_);
    // The counter outlives the single test, so each round gets new folders and finds no files of
    // an earlier one.
    static int round = 0;
    QString here = dir_.filePath(QString("round%1").arg(++round));
    serverRoot_ = here + "/www";
    QDir().mkpath(serverRoot_);
    server_ = std::make_unique<HttpServer>(serverRoot_);
    // The server must be running by now, because makeBundle writes its address into the bundle.
    installed_ = makeBundle(here + "/installed", "1", "1.0");
    temporary_ = here + "/tmp";
    QDir().mkpath(temporary_);
    QDir().mkpath(serverRoot_ + "/feed");
}

QString UpdaterFixture::makeBundle(const QString& where, const QString& build,
                                   const QString& version, const QString& identifier) {
    // A small bundle of the real layout: the built Info.plist and preset
    // script, and a stand-in executable (the real one is large to zip).
    QString bundle = where + "/VuxaControl.app";
    QDir().mkpath(bundle + "/Contents/MacOS");
    QDir().mkpath(bundle + "/Contents/Resources");
    QFile::copy(BUNDLE_DIR "/Contents/Info.plist", bundle + "/Contents/Info.plist");
    QFile::copy(BUNDLE_DIR "/Contents/Resources/camera-presets.sh",
                bundle + "/Contents/Resources/camera-presets.sh");
    QFile exe(bundle + "/Contents/MacOS/VuxaControl");
    exe.open(QIODevice::WriteOnly);
    exe.write("#!/bin/sh\nexit 0\n");
    exe.close();
    exe.setPermissions(exe.permissions() | QFileDevice::ExeOwner);
    // QFile::copy takes over the permissions of the source, which may be read-only, and setPlist
    // has to write to the copy.
    QFile::setPermissions(bundle + "/Contents/Info.plist",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    setPlist(bundle, "CFBundleVersion", build);
    setPlist(bundle, "CFBundleShortVersionString", version);
    setPlist(bundle, "CFBundleIdentifier", identifier);
    setPlist(bundle, "VuxaUpdateFeed", server_->base() + "feed");  // as a real release carries it
    return bundle;
}

// Signs and zips `bundle` into the feed folder; returns the archive's name.
QString UpdaterFixture::release(const QString& bundle, const QString& key, const QString& team) {
    QString out = serverRoot_ + "/feed";
    run(RELEASE_TOOL, {"--bundle", bundle, "--key", key.isEmpty() ? secretKey_ : key, "--team",
                       team, "--out", out, "--notes", "Sharper focus"});
    // The release tool writes latest.json, and the archive's name is read back from there. rezip
    // relies on that entry being a plain file name in the feed folder.
    QJsonObject feed = QJsonDocument::fromJson(fileBytes(out + "/latest.json")).object();
    return feed["url"].toString();
}

// Changes the feed on disk and signs it again, since any edit makes the earlier signature invalid.
// An empty override keeps the entry as it is, while build is written on every call.
void UpdaterFixture::publishFeed(const QString& sha256Override, const QString& urlOverride,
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
void UpdaterFixture::signFeed(const QString& key, const QString& trustedComment) {
    // Unlike publishFeed this leaves the feed's content alone, so a test can choose the wrong key
    // or an odd trusted comment and nothing else differs.
    QString feed = serverRoot_ + "/feed/latest.json";
    run("minisign", {"-S", "-s", key, "-m", feed, "-x", feed + ".minisig", "-t", trustedComment});
}

// The callbacks hold a pointer to this fixture, so the Updater must not outlive it. An empty
// publicKey means the one from prepareKeys.
std::unique_ptr<Updater> UpdaterFixture::updater(const QString& installed, QString publicKey,
                                                 const QString& packageList) {
    Updater::Host host;
    host.bundle = installed;
    host.packageList = packageList.isEmpty() ? dir_.filePath("no-such.list") : packageList;
    host.alert = [this](const QString& title, const QString& text,
                        std::function<void()> dismissed) {
        alerts_.append({title, text});
        // The alert is dismissed from the event loop, not inside the call that raised it, much as
        // a user would close it later.
        QTimer::singleShot(0, dismissed);
    };
    host.quit = [this] { quits_++; };
    host.relaunchShell = dir_.filePath("shell");
    host.temporary = temporary_;
    return std::make_unique<Updater>(
        Updater::Trust{TEAM, IDENTIFIER, publicKey.isEmpty() ? publicKey_ : publicKey}, host);
}

// Expects the release to be offered by the check and refused only by the installation, with
// message as the alert's text. alerts_ must be empty beforehand, since exactly one is expected.
void UpdaterFixture::expectRefused(const QString& message, Updater* given) {
    QByteArray before = fileBytes(installed_ + "/Contents/Info.plist");
    // Declared outside the branch so that an Updater made here lives until the last check.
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
    QCOMPARE(QDir(temporary_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());  // neither the download nor the work folder stays
    // Nothing may be left beside the installed bundle either, such as a copy half moved into
    // place.
    QCOMPARE(QDir(QFileInfo(installed_).path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"VuxaControl.app"});
}

// Re-packs what lies in `top` as the feed's archive and matches the feed's
// digest to it, as an attacker who controls the server would.
QString UpdaterFixture::rezip(const QString& top, const QStringList& names) {
    QString name =
        QJsonDocument::fromJson(fileBytes(serverRoot_ + "/feed/latest.json"))["url"].toString();
    QString zipPath = serverRoot_ + "/feed/" + name;
    // zip adds to an archive that already exists, so the old entries would remain beside the new
    // ones.
    QFile::remove(zipPath);
    // Running inside top keeps the entry names relative to it, and -y stores symbolic links as
    // links instead of the files they point to.
    run("zip", QStringList{"-qry", zipPath} + names, top);
    publishFeed(QCryptographicHash::hash(fileBytes(zipPath), QCryptographicHash::Sha256).toHex());
    return zipPath;
}
