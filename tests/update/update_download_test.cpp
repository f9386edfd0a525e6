// The updater against a real HTTP server on 127.0.0.1 serving real archives
// made by the release tooling and signed with a throwaway key: downloads and archives: hostile
// releases, archives that escape their folder, broken or cancelled downloads, a full disk, bombs.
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

// Publishes a release to a loopback server, spoils one property of it, then lets the updater check
// and install and compares the resulting alert with the one expected. The fixture supplies keys
// once, and a server and an installed bundle per round. release() signs and publishes; a test that
// alters the archive afterwards must publish the new digest, or the checksum would refuse it
// before the check under test is reached. Alerts collect in alerts_, and an empty temporary_
// afterwards shows that the work files were removed. Some tests call update::unpack, placeBeside
// and swapIn directly.
class UpdateDownloadTest : public QObject, public UpdaterFixture {
    Q_OBJECT
  private slots:
    void initTestCase() { prepareKeys(); }
    // QtTest calls init() before each data row too, so a fault, alert or installed build from one
    // row does not reach the next.
    void init() { prepareRound(); }
    void installRefusesHostileReleases_data();
    void installRefusesHostileReleases();
    void archivesEscapingTheFolderAreRefused();
    void linkedBundlesAreOnlyDenied_data();
    void linkedBundlesAreOnlyDenied();
    void brokenDownloadsEndWithTheirReason_data();
    void brokenDownloadsEndWithTheirReason();
    void downloadCanBeCancelledAndChecksGoOn();
    void fullDiskIsReported();
    void bombsAreRefusedAndCleanedUp_data();
    void bombsAreRefusedAndCleanedUp();
    void windowKeepsRunningWhileUnpacking();
    void archiveModesAreNormalised();
};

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

// Rewrites a signed bundle's manifest line for one file and signs it again,
// so that the bundle verifies and only what the test changed is wrong.
static void resign(const QString& bundle, const QString& file, const QString& key) {
    // The manifest holds one line per file: the word file, a SHA-256 in hex, one character, then
    // the path. Only the digest is replaced; the character is captured and put back as it was, so
    // this covers a change of content and nothing else.
    QString manifest = bundle + "/Contents/_CodeSignature/manifest";
    QString text = QString::fromUtf8(fileBytes(manifest));
    QString sum =
        QCryptographicHash::hash(fileBytes(bundle + "/" + file), QCryptographicHash::Sha256)
            .toHex();
    text.replace(
        QRegularExpression("file [0-9a-f]{64} (.) " + QRegularExpression::escape(file) + "\n"),
        "file " + sum + " \\1 " + file + "\n");
    QFile m(manifest);
    m.open(QIODevice::WriteOnly | QIODevice::Truncate);
    m.write(text.toUtf8());
    m.close();
    run("minisign", {"-S", "-s", key, "-m", manifest, "-x", manifest + ".minisig"});
}

// An archive written entry by entry, as no release tool would.
static void writeZip(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& files,
                     const QList<std::pair<QByteArray, QByteArray>>& links = {}) {
    // libarchive takes each entry as a header followed by its data. Names are passed on as given,
    // so an entry can be called ../escaped or start with a slash.
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_filename(a, QFile::encodeName(path).constData());
    for (const auto& [name, data] : files) {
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

// The expected text shows which stage refused the release: digest, unpacking, search for an app,
// signature or build number. A row stopped at another stage than the intended one would get
// another text and fail.
void UpdateDownloadTest::installRefusesHostileReleases_data() {
    QTest::addColumn<Tamper>("tamper");
    QTest::addColumn<QString>("message");
    const QString checksum = "The download was damaged (checksum mismatch).";
    const QString noApp = "The update had no app in it.";
    const QString unsigned_ = "The update isn\u2019t signed by Pellworth.";
    const QString badBuild = "The downloaded app has an unexpected build number.";
    // A digest spelt in capitals counts as a mismatch, so ab and AB differ although they stand for
    // the same bytes.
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

void UpdateDownloadTest::installRefusesHostileReleases() {
    QFETCH(Tamper, tamper);
    QFETCH(QString, message);
    QString where =
        dir_.filePath(QString("rel-%1").arg(QString(QTest::currentDataTag()).replace(' ', '-')));
    QString bundle = makeBundle(
        where, "2", "2.0", tamper == Tamper::otherIdentifier ? "com.example.other" : IDENTIFIER);
    QString archive = release(bundle, tamper == Tamper::otherKey ? otherSecret_ : QString(),
                              tamper == Tamper::otherTeam ? "OTHERTEAM1" : TEAM);
    QString zipPath = serverRoot_ + "/feed/" + archive;
    // Hides the fixture's rezip() in this function. The old zip is deleted first because zip adds
    // to an archive that exists, which would leave the unspoilt bundle inside next to the changed
    // one. -y stores links as links rather than what they point to. The fresh digest lets the
    // archive past the checksum, so that a later check has to refuse it.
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
            // The temporary QFile closes at the end of this statement, leaving an empty file. Even
            // without content it is a file the manifest does not list.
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
            // Leaves mode 0600, which drops the execute bit as well as group and other access. The
            // execute bit is what counts: archiveModesAreNormalised() strips group and other
            // access alone, and its release installs.
            QFile::setPermissions(resources + "camera-presets.sh",
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            rezip(where, "VuxaControl.app");
            break;
        case Tamper::linkOutside:
            QFile::link("/etc/passwd", resources + "passwd");
            rezip(where, "VuxaControl.app");
            break;
        case Tamper::dottedBuild:
            // 2.0.1 is not a whole number, so parseBuild() yields nothing. Signing again keeps the
            // signature good, and the build check is what remains to refuse it.
            setPlist(bundle, "CFBundleVersion", "2.0.1");
            resign(bundle, "Contents/Info.plist", secretKey_);
            rezip(where, "VuxaControl.app");
            break;
        case Tamper::otherBuild:
            // The feed promises build 5 while the bundle carries 2. Both are newer than the
            // installed build 1, so only the comparison between them can refuse this.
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

void UpdateDownloadTest::archivesEscapingTheFolderAreRefused() {
    using Entries = QList<std::pair<QByteArray, QByteArray>>;
    struct Case {
        const char* what;
        Entries files, links;
        QString escapee;  // what must not exist afterwards
    };
    QString outside = dir_.filePath("escaped");
    // Paths are followed step by step: a/../../escaped enters a, returns to the work folder, then
    // climbs one above it. The two lone links come with no file; a link whose target lies outside
    // is refused by itself, and their empty escapee skips the check for a stray file.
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
        // A failed QVERIFY2 leaves the function, so refused equals the index of the current case
        // and gives the files the names hostile-0.zip to hostile-5.zip.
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
    // Links are not refused as such: this one points to its neighbour within the bundle and must
    // arrive as a link, not as a copy of Info.plist.
    writeZip(good, {{"A.app/Contents/Info.plist", "<plist/>"}},
             {{"A.app/Contents/link", "Info.plist"}});
    QTemporaryDir work;
    QVERIFY(update::unpack(good, work.path()));
    QVERIFY(QFileInfo(work.filePath("A.app/Contents/link")).isSymLink());
}

void UpdateDownloadTest::linkedBundlesAreOnlyDenied_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("message");
    const QString unsigned_ = "The update isn\u2019t signed by Pellworth.";
    QTest::newRow("the bundle is a link") << "bundle" << unsigned_;
    QTest::newRow("its Contents is a link") << "contents" << unsigned_;
}

void UpdateDownloadTest::linkedBundlesAreOnlyDenied() {
    // A genuinely signed newer release, re-packed so that what is verified
    // is reached through a link. The signature leaves the attacker able only
    // to deny the update.
    QFETCH(QString, layout);
    QFETCH(QString, message);
    QString where = dir_.filePath("rel-linked-" + layout);
    QString real = makeBundle(where + "/real", "2", "2.0");
    release(real);
    if (layout == "bundle") {
        // Link targets are relative to the folder holding the link, so they still resolve after
        // unpacking elsewhere. Here A.app leads to real/VuxaControl.app beside it.
        QVERIFY(QFile::link("real/VuxaControl.app", where + "/A.app"));
        rezip(where, {"real", "A.app"});
    } else {
        QDir().mkpath(where + "/VuxaControl.app");
        // The target starts in VuxaControl.app, so .. returns to where and
        // real/VuxaControl.app/Contents follows. It stays within the unpacked folder, which lets
        // it through unpacking to the signature check.
        QVERIFY(
            QFile::link("../real/VuxaControl.app/Contents", where + "/VuxaControl.app/Contents"));
        rezip(where, {"real", "VuxaControl.app"});
    }
    expectRefused(message);

    // Staging and the swap themselves refuse a link, whatever verified before.
    QString error;
    QString staged = QFileInfo(installed_).path() + "/.VuxaControl.app.update-link";
    QVERIFY(!update::placeBeside(where + "/A.app", staged, &error));
    // QFile::link fails if the name is taken, so this also shows that the refused placeBeside()
    // left nothing there. The link is made by hand to give swapIn() something to refuse.
    QVERIFY(QFile::link(where + "/real/VuxaControl.app", staged));
    QVERIFY(!update::swapIn(installed_, staged, &error));
    QFile::remove(staged);
    QVERIFY(update::realDirectory(installed_));
}

void UpdateDownloadTest::brokenDownloadsEndWithTheirReason_data() {
    QTest::addColumn<HttpServer::Fault>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("stalled after the headers")
        << HttpServer::Fault::stall
        << QString("The download stalled: the update server stopped sending. Try again later.");
    QTest::newRow("endless") << HttpServer::Fault::endless
                             << QString("The download is larger than any update can be.");
    QTest::newRow("redirect to a local file") << HttpServer::Fault::redirect << QString();
    // Bytes keep arriving, so a limit on silence alone would not end this download; it is ended
    // for its low rate.
    QTest::newRow("a trickle that never falls silent")
        << HttpServer::Fault::trickle
        << QString(
               "The download is too slow: the update server sends almost nothing. Try "
               "again later.");
}

void UpdateDownloadTest::brokenDownloadsEndWithTheirReason() {
    QFETCH(HttpServer::Fault, fault);
    QFETCH(QString, message);
    QString name = release(makeBundle(dir_.filePath("rel-broken"), "2", "2.0"));
    server_->misbehave("/feed/" + name, fault, "file:///etc/passwd");
    auto u = updater(installed_);
    u->setTransferTimeout(1500);
    u->setLimits({1 << 20, 100});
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
    // The shift binds tighter than the comparison, so the bound is 64 MiB. It is well above the 1
    // MiB cap because socket buffers take in data that the updater never reads.
    if (fault == HttpServer::Fault::endless)
        QVERIFY(server_->endlessBytesSent() < 64 << 20);  // stopped near the cap
}

void UpdateDownloadTest::downloadCanBeCancelledAndChecksGoOn() {
    QString name = release(makeBundle(dir_.filePath("rel-cancel"), "2", "2.0"));
    server_->misbehave("/feed/" + name, HttpServer::Fault::trickle);
    auto u = updater(installed_);
    waitFor(*u, [&](auto done) { u->check(false, done); });
    bool done = false;
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("download of .*: cancelled"));
    Camera camera(Tools{"/nonexistent/vuxactl", {}, dir_.path()});
    WindowModel model(camera, u.get());
    ContentView view(model);
    QPushButton* cancel = nullptr;
    for (QPushButton* b : view.findChildren<QPushButton*>())
        if (b->accessibleName() == "Cancel Update") cancel = b;
    // The view is never shown, so isVisible() would be false throughout; isVisibleTo() tells
    // whether the button would appear if the view did.
    QVERIFY(cancel && !cancel->isVisibleTo(&view));
    // Started without waitFor(), which would not return until the install had ended and would
    // leave no moment to click.
    u->install([&] { done = true; });
    QTRY_VERIFY(u->downloading() && cancel->isVisibleTo(&view));
    QTest::qWait(200);
    cancel->click();
    QTRY_VERIFY(done);
    QVERIFY(!cancel->isVisibleTo(&view));
    QVERIFY(!u->installing() && !u->downloading());
    QVERIFY(alerts_.isEmpty());  // the user's own choice: no alert
    QCOMPARE(QDir(temporary_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // Counting requests before and after shows that the cancelled install does not block the next
    // check: exactly one more feed request is made.
    int before = server_->requests().count("/feed/latest.json");
    waitFor(*u, [&](auto d) { u->check(false, d); });
    QCOMPARE(server_->requests().count("/feed/latest.json"), before + 1);
    QVERIFY(u->available().has_value());
}

void UpdateDownloadTest::fullDiskIsReported() {
    // Needs a small filesystem of its own: CTest runs this case alone with
    // VUXA_SMALL_DISK naming a 1 MiB tmpfs.
    QString small = qEnvironmentVariable("VUXA_SMALL_DISK");
    if (small.isEmpty()) QSKIP("run by the update.full_disk test with a small filesystem");
    QString bundle = makeBundle(dir_.filePath("rel-full"), "2", "2.0");
    QFile big(bundle + "/Contents/Resources/payload.bin");
    big.open(QIODevice::WriteOnly);
    // Random bytes hardly compress, so the archive stays near 3 MiB and cannot fit on the 1 MiB
    // disk. Zeros would shrink to almost nothing and fit.
    QByteArray noise(3 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < noise.size(); i++)
        noise[i] = char(QRandomGenerator::global()->generate());
    big.write(noise);
    big.close();
    release(bundle);
    // Set before expectRefused(), which is given no updater here, so that the download goes to the
    // small disk.
    temporary_ = small;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("download of .*"));
    expectRefused("There isn\u2019t enough disk space for the update.");
}

void UpdateDownloadTest::bombsAreRefusedAndCleanedUp_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("declares more than the cap") << "declared";
    QTest::newRow("too many entries") << "entries";
    // 60 files, each under 60 folders of its own: few entries, many folders.
    QTest::newRow("folders a path implies") << "folders";
    QTest::newRow("a path too deep") << "deep";
}

void UpdateDownloadTest::bombsAreRefusedAndCleanedUp() {
    QFETCH(QString, kind);
    QString name = release(makeBundle(dir_.filePath("rel-bomb-" + kind), "2", "2.0"));
    QString zipPath = serverRoot_ + "/feed/" + name;
    // The name stays the same so that the published address still leads to it; only the digest has
    // to be issued again below.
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
        // Each path adds its numbered folder and 20 nested ones, so 60 files imply 1260 folders
        // under Contents. The files alone stay below the limit of 100; folders must be counted too
        // for this to be refused.
        for (int i = 0; i < 60; i++) {
            QByteArray path = "VuxaControl.app/Contents/" + QByteArray::number(i);
            for (int depth = 0; depth < 20; depth++) path += "/d";
            files.append({path + "/f", "x"});
        }
        writeZip(zipPath, files);
    } else {
        QByteArray path = "VuxaControl.app/Contents";
        // One entry with 40 folders below Contents: neither size nor count reaches its limit, so
        // depth alone must refuse it.
        for (int depth = 0; depth < 40; depth++) path += "/d";
        writeZip(zipPath, {{path + "/f", "x"}});
    }
    // The archive itself must be under 1 MiB, or the download cap would stop it and unpacking
    // would not be tested.
    QVERIFY(QFileInfo(zipPath).size() < 1 << 20);
    publishFeed(QCryptographicHash::hash(fileBytes(zipPath), QCryptographicHash::Sha256).toHex());
    auto u = updater(installed_);
    u->setLimits({1 << 20, 100});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("install: .*"));
    expectRefused("Couldn\u2019t unpack the update.", u.get());
}

void UpdateDownloadTest::windowKeepsRunningWhileUnpacking() {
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
    // A zero interval fires on each pass of the event loop, so the counter stays at zero if
    // unpacking blocks the thread.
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

void UpdateDownloadTest::archiveModesAreNormalised() {
    // A genuine release re-zipped with owner-only modes still installs, and
    // installs usable by everyone.
    QString where = dir_.filePath("rel-modes");
    QString bundle = makeBundle(where, "2", "2.0");
    release(bundle);
    // Changing modes after release() leaves the signature valid because the owner's bits, the
    // execute bit among them, are kept.
    run("chmod", {"-R", "go-rwx", bundle});
    rezip(where, {"VuxaControl.app"});
    auto u = updater(installed_);
    waitFor(*u, [&](auto done) { u->check(false, done); });
    waitFor(*u, [&](auto done) { u->install(done); });
    // The message is chosen with a condition because it may be evaluated even when alerts_ is
    // empty, and alerts_[0] would then be out of range.
    QVERIFY2(alerts_.isEmpty(), alerts_.isEmpty() ? "" : qPrintable(alerts_[0].text));
    QCOMPARE(update::bundleBuild(installed_), std::optional<qint64>(2));
    auto mode = [](const QString& path) {
        struct stat st = {};
        ::stat(QFile::encodeName(path).constData(), &st);
        // Drops the file type bits, turning 0100644 for a plain file into 0644.
        return st.st_mode & 07777;
    };
    QCOMPARE(mode(installed_), 0755u);
    QCOMPARE(mode(installed_ + "/Contents/MacOS"), 0755u);
    QCOMPARE(mode(installed_ + "/Contents/MacOS/VuxaControl"), 0755u);
    QCOMPARE(mode(installed_ + "/Contents/Info.plist"), 0644u);
}

QTEST_MAIN(UpdateDownloadTest)
#include "update_download_test.moc"
