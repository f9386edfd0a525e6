// The updater against a real HTTP server on 127.0.0.1 serving real archives
// made by the release tooling and signed with a throwaway key: the feed: decoding, build numbers,
// checks, signatures and their age, the packaged copy, the update controls.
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

// Puts the updater through feed checks, mostly against the loopback server, and compares the
// offered release, the upToDate() flag, the alerts and the requests made. A typical test publishes
// with release() or publishFeed(), builds an updater on the installed build 1 and waits for
// check(), whose first argument tells a manual check from an automatic one. A document changed by
// hand needs a new signature, or the check refuses it. The decoding, build-number and address
// tests call the parsing functions alone, and the last test drives an updater through the window's
// button.
class UpdateFeedTest : public QObject, public UpdaterFixture {
    Q_OBJECT
  private slots:
    void initTestCase() { prepareKeys(); }
    void init() { prepareRound(); }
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
    void oversizedFeedIsAbandoned();
    void updateControls();
};

using Rel = std::optional<Updater::Release>;

void UpdateFeedTest::feedDecoding_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Rel>("release");
    QTest::newRow("with notes")
        << QByteArray(
               R"({"version":"2.1","build":7,"url":"a/b.zip","sha256":"ab","notes":"N","x":1})")
        << Rel(Updater::Release{"2.1", 7, "a/b.zip", "ab", "N"});
    // A null and a missing notes field both decode to no notes; an expected Rel() further down
    // means that the whole document is refused.
    QTest::newRow("notes null")
        << QByteArray(R"({"version":"2","build":7,"url":"u","sha256":"s","notes":null})")
        << Rel(Updater::Release{"2", 7, "u", "s", std::nullopt});
    QTest::newRow("notes absent") << QByteArray(
                                         R"({"version":"2","build":7,"url":"u","sha256":"s"})")
                                  << Rel(Updater::Release{"2", 7, "u", "s", std::nullopt});
    QTest::newRow("build as a string")
        << QByteArray(R"({"version":"2","build":"7","url":"u","sha256":"s"})") << Rel();
    // A fraction is refused instead of being cut down to 7, which would pass for a real build.
    QTest::newRow("build with a fraction")
        << QByteArray(R"({"version":"2","build":7.5,"url":"u","sha256":"s"})") << Rel();
    QTest::newRow("no url") << QByteArray(R"({"version":"2","build":7,"sha256":"s"})") << Rel();
    QTest::newRow("notes a number")
        << QByteArray(R"({"version":"2","build":7,"url":"u","sha256":"s","notes":3})") << Rel();
    QTest::newRow("an array") << QByteArray("[]") << Rel();
    QTest::newRow("an HTML page") << QByteArray("<html>404</html>") << Rel();
    // This is 2^63 - 1, which a double cannot hold: the nearest one is 2^63. The exact result
    // requires reading the number as an integer and not through a double.
    QTest::newRow("largest build")
        << QByteArray(R"({"version":"2","build":9223372036854775807,"url":"u","sha256":"s"})")
        << Rel(Updater::Release{"2", std::numeric_limits<qint64>::max(), "u", "s", std::nullopt});
    // One higher, 2^63 no longer fits in qint64 and must be refused, not clamped to the value
    // above or wrapped to a negative one.
    QTest::newRow("build just past 64 bits")
        << QByteArray(R"({"version":"2","build":9223372036854775808,"url":"u","sha256":"s"})")
        << Rel();
    // 1e300 has no fraction, so a test for whole numbers alone would let it through; the range has
    // to be checked before it is converted.
    QTest::newRow("build 1e300") << QByteArray(
                                        R"({"version":"2","build":1e300,"url":"u","sha256":"s"})")
                                 << Rel();
    QTest::newRow("build -1e300") << QByteArray(
                                         R"({"version":"2","build":-1e300,"url":"u","sha256":"s"})")
                                  << Rel();
}

void UpdateFeedTest::feedDecoding() {
    QFETCH(QByteArray, body);
    QFETCH(Rel, release);
    QCOMPARE(Updater::decodeFeed(body), release);
}

void UpdateFeedTest::buildNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("build");
    using B = std::optional<qint64>;
    QTest::newRow("plain") << "42" << B(42);
    QTest::newRow("plus") << "+42" << B(42);
    QTest::newRow("minus") << "-3" << B(-3);
    QTest::newRow("dotted") << "1.2.3" << B();
    QTest::newRow("blank around") << " 42" << B();
    QTest::newRow("empty") << "" << B();
    // Twenty digits exceed the 19 of the largest qint64, and the result is nothing rather than a
    // clamped number.
    QTest::newRow("overflow") << "99999999999999999999" << B();
}

void UpdateFeedTest::buildNumbers() {
    QFETCH(QString, text);
    QFETCH(std::optional<qint64>, build);
    QCOMPARE(update::parseBuild(text), build);
}

void UpdateFeedTest::urlAppending() {
    // Ordinary URL resolution would put latest.json in place of the last segment, feed, when no
    // slash follows it. appended() must keep that segment and put exactly one slash after it.
    QCOMPARE(Updater::appended(QUrl("http://h/feed"), "latest.json"),
             QUrl("http://h/feed/latest.json"));
    QCOMPARE(Updater::appended(QUrl("http://h/feed/"), "latest.json"),
             QUrl("http://h/feed/latest.json"));
    QCOMPARE(Updater::appended(QUrl("http://h"), "a/b.zip"), QUrl("http://h/a/b.zip"));
}

void UpdateFeedTest::settingsFromInfoPlist() {
    auto u = updater(installed_);
    QCOMPARE(u->build(), 1);
    QCOMPARE(u->version(), QString("1.0"));
    QCOMPARE(u->feed(), std::optional(QUrl(server_->base() + "feed")));
    // The values are changed after u was built and read through a new updater. A build that does
    // not parse, such as 1.2, reads as 0 and not as 1.
    setPlist(installed_, "CFBundleVersion", "1.2");
    setPlist(installed_, "VuxaUpdateFeed", "not a url");
    auto odd = updater(installed_);
    QCOMPARE(odd->build(), 0);
    QVERIFY(!odd->feed().has_value());
    auto outside = updater(QString());  // not running from a bundle
    QCOMPARE(outside->version(), QString("?"));
    QVERIFY(!outside->feed().has_value());
}

void UpdateFeedTest::checks() {
    QString bundle = makeBundle(dir_.filePath("rel-checks"), "2");
    release(bundle);
    auto u = updater(installed_);
    waitFor(*u, [&](auto done) { u->check(false, done); });
    QVERIFY(u->available().has_value());
    QCOMPARE(u->available()->build, 2);
    QCOMPARE(u->available()->notes, std::optional<QString>("Sharper focus"));
    QVERIFY(!u->upToDate());

    // Build 1 equals the running one, so it is not newer: the offer of build 2 from the previous
    // check must be withdrawn and upToDate() must hold.
    publishFeed({}, {}, 1);  // rolled back to the running build
    waitFor(*u, [&](auto done) { u->check(true, done); });
    QVERIFY(!u->available().has_value());
    QVERIFY(u->upToDate());
    QVERIFY(alerts_.isEmpty());

    // With and without the trailing slash, the same document is asked for.
    setPlist(installed_, "VuxaUpdateFeed", server_->base() + "feed/");
    auto slash = updater(installed_);
    waitFor(*slash, [&](auto done) { slash->check(false, done); });
    // Each check asks for the document first and its signature second; a doubled slash in the
    // address would show here.
    QCOMPARE(server_->requests().mid(server_->requests().size() - 2),
             QStringList({"/feed/latest.json", "/feed/latest.json.minisig"}));
    QCOMPARE(server_->requests().first(), QString("/feed/latest.json"));
}

void UpdateFeedTest::failingChecks() {
    QString bundle = makeBundle(dir_.filePath("rel-failing"), "3");
    release(bundle);
    publishFeed({}, {}, 3);
    auto u = updater(installed_);
    waitFor(*u, [&](auto done) { u->check(false, done); });
    QVERIFY(u->available().has_value());

    QFile::remove(serverRoot_ + "/feed/latest.json");  // 404 with an HTML page
    waitFor(*u, [&](auto done) { u->check(false, done); });
    QVERIFY(alerts_.isEmpty());           // automatic: silent
    QVERIFY(u->available().has_value());  // and the earlier release stays
    waitFor(*u, [&](auto done) { u->check(true, done); });
    QCOMPARE(alerts_.size(), 1);
    QCOMPARE(alerts_[0].title, QString("Couldn\u2019t check for updates"));
    QCOMPARE(alerts_[0].text, QString("The update server didn\u2019t answer. Try again later."));
    // A failed check proves nothing about being current, so the flag stays off.
    QVERIFY(!u->upToDate());
}

void UpdateFeedTest::noFeedMakesNoRequest() {
    setPlist(installed_, "VuxaUpdateFeed", "");
    auto u = updater(installed_);
    waitFor(*u, [&](auto done) { u->check(true, done); });
    // done is called without any network traffic; the wait gives a stray late request time to
    // reach the server before the list is checked.
    QTest::qWait(100);
    QVERIFY(server_->requests().isEmpty());
    QVERIFY(alerts_.isEmpty());
    QVERIFY(!u->upToDate());
}

void UpdateFeedTest::packagedCopyNeverUpdatesItself_data() {
    QTest::addColumn<bool>("listed");
    QTest::newRow("named by the package's file list") << true;
    QTest::newRow("in a folder the user cannot write") << false;
}

// A newer release is published, but the package manager owns this copy:
// nothing is asked of the server, nothing installs, and a manual check says
// where updates come from.
void UpdateFeedTest::packagedCopyNeverUpdatesItself() {
    QFETCH(bool, listed);
    publishFeed();
    QString list = dir_.filePath("vuxa-control.list");
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One path per line, with the bundle between unrelated ones. The canonical path is written, so
    // links in the temporary folder's own path are resolved first.
    file.write("/.\n/usr\n" + QFile::encodeName(QFileInfo(installed_).canonicalFilePath()) +
               "\n/usr/bin/vuxactl\n");
    file.close();
    QString folder = QFileInfo(installed_).absolutePath();
    if (!listed) {
        if (geteuid() == 0) QSKIP("root may write in any folder");
        // The folder around the bundle is locked, not the bundle: replacing a bundle means
        // renaming entries in that folder.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    // A failed QVERIFY returns early; the guard restores write access on that path too, without
    // which the temporary folder could not be emptied.
    auto writable = qScopeGuard([&] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // For the unlisted row the list does not exist, so the missing write access alone must mark
    // this copy as packaged.
    auto u = updater(installed_, {}, listed ? list : dir_.filePath("no-such.list"));
    QVERIFY(u->packaged());
    u->poll();
    waitFor(*u, [&](auto done) { u->check(true, done); });
    waitFor(*u, [&](auto done) { u->install(done); });
    QTest::qWait(200);
    QVERIFY(server_->requests().isEmpty());
    // poll(), the manual check and install() together raise one alert, not three.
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

void UpdateFeedTest::feedMustBeSignedAndCurrent_data() {
    QTest::addColumn<Forged>("forged");
    QTest::addColumn<QString>("text");
    // Several rows share one alert text, so the expected log fragment is what tells their causes
    // apart.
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
    // minisign signs the comment along with the signature, so a later expiry cannot be written in
    // without breaking it.
    QTest::newRow("expiry edited") << Forged::commentEdited << notSigned << "not signed";
    QTest::newRow("no expiry") << Forged::noExpiry << notSigned << "names no expiry";
    // 30 February does not exist. An expiry that cannot be read counts as none at all, hence the
    // same log text as the row above.
    QTest::newRow("impossible expiry") << Forged::badExpiry << notSigned << "names no expiry";
    QTest::newRow("expired") << Forged::expired << stale << "expired at 2020-01-01T00:00:00Z";
    QTest::newRow("replayed") << Forged::replayed << stale << "older than one already seen";
}

void UpdateFeedTest::feedMustBeSignedAndCurrent() {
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
        case Forged::otherDocument: {
            // The kept signature comes from the right key but covers the build 2 document. Put
            // back over the signature of the build 3 document, it no longer fits the bytes beside
            // it.
            QByteArray genuine = fileBytes(signature);
            publishFeed({}, {}, 3);
            QFile f(signature);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(genuine);
            break;
        }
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
            // The build 2 document is signed for 10 days and kept with its signature, then build 3
            // is signed for 20 and seen. Neither has expired when the older pair returns, so only
            // the memory of the newer feed can refuse it.
            signFeed(secretKey_, expiresIn(10));
            olderSignature = fileBytes(signature);
            publishFeed({}, {}, 3);
            signFeed(secretKey_, expiresIn(20));
            waitFor(*u, [&](auto done) { u->check(false, done); });
            QCOMPARE(u->available()->build, 3);
            // Document and signature go back as a pair; either alone would be refused as not
            // signed instead of as older.
            for (auto [path, bytes] :
                 {std::pair{feed, older}, std::pair{signature, olderSignature}}) {
                QFile f(path);
                f.open(QIODevice::WriteOnly | QIODevice::Truncate);
                f.write(bytes);
            }
            break;
        }
    }
    // Forgets the requests of the first check in the replay case, so the loop below sees only
    // those of the refused check.
    server_->clearRequests();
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
    // Build 4 lies above the 2 and 3 published so far, so the replay row, which has already seen
    // 3, accepts it too.
    publishFeed({}, {}, 4);
    alerts_.clear();
    waitFor(*u, [&](auto done) { u->check(true, done); });
    QVERIFY(alerts_.isEmpty());
    QCOMPARE(u->available()->build, 4);
}

void UpdateFeedTest::oversizedFeedIsAbandoned() {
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
    // 300 ms becomes the 0.3 s in the log. The closing $ in the pattern rejects any text after it.
    u->setTransferTimeout(300);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("check: .*latest.json sent nothing for 0.3 s$"));
    waitFor(*u, [&](auto done) { u->check(true, done); });
    QCOMPARE(alerts_.size(), 2);
}

void UpdateFeedTest::updateControls() {
    QString bundle = makeBundle(dir_.filePath("rel-ui"), "2", "2.5");
    release(bundle);
    auto u = updater(installed_);
    Camera camera({"/nonexistent", {}, dir_.path()});
    WindowModel model(camera, u.get());
    ContentView view(model);
    view.resize(800, 600);
    // The window must be shown for isVisible() below to be true, and the test starts no check
    // itself before the first wait.
    view.show();
    QPushButton* button = view.header().updateButton();
    QTRY_VERIFY_WITH_TIMEOUT(u->available().has_value(), 20000);  // the window's poll checked
    QVERIFY(button->isVisible());
    QCOMPARE(button->text(), QString("Update to 2.5"));
    QCOMPARE(button->toolTip(), QString("Sharper focus"));
    QVERIFY(button->isEnabled());

    QJsonObject feed =
        QJsonDocument::fromJson(fileBytes(serverRoot_ + "/feed/latest.json")).object();
    feed["notes"] = QJsonValue::Null;
    QFile f(serverRoot_ + "/feed/latest.json");
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QJsonDocument(feed).toJson());
    f.close();
    // The edited document no longer matches its signature, so the feed has to be signed again
    // before the next check.
    run(RELEASE_TOOL, {"--sign-feed", serverRoot_ + "/feed", "--key", secretKey_});
    waitFor(*u, [&](auto done) { u->check(false, done); });
    QCOMPARE(button->toolTip(), QString("A new version of Vuxa Control is available"));

    // click() runs its handler before returning, so the button's text and state can be compared at
    // once, before the install has finished.
    button->click();
    QCOMPARE(button->text(), QString("Updating\u2026"));
    QVERIFY(!button->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!u->installing(), 60000);
    QVERIFY2(alerts_.isEmpty(), alerts_.isEmpty() ? "" : qPrintable(alerts_[0].text));
    QCOMPARE(update::bundleBuild(installed_), std::optional<qint64>(2));

    // Nothing newer (the installed app is build 2 now): the latest-version alert.
    auto again = updater(installed_);
    WindowModel secondModel(camera, again.get());
    ContentView second(secondModel);
    second.show();
    waitFor(*again, [&](auto done) { again->check(true, done); });
    QVERIFY(!second.header().updateButton()->isVisible());
    QVERIFY(again->upToDate());
    QMessageBox* box = nullptr;
    // The box may be a child named latest or merely the active modal window, so both are tried on
    // each round. The assignments inside the condition keep whichever was found for the lines
    // below.
    QTRY_VERIFY((box = second.findChild<QMessageBox*>("latest")) != nullptr ||
                (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr);
    QCOMPARE(box->text(), QString("Vuxa Control 2.5 is the latest version."));
    box->button(QMessageBox::Ok)->click();
    // Dismissing the alert clears the flag that brought it up.
    QVERIFY(!again->upToDate());
}

QTEST_MAIN(UpdateFeedTest)
#include "update_feed_test.moc"
