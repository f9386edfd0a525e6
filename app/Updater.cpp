/*
 * Finds, downloads and installs newer releases of the running app bundle. The bundle's Info.plist
 * supplies the feed address and the running build; a check decodes latest.json from that feed and
 * keeps a release in available_ only if its build is higher. Installing streams the archive to
 * disk, then compares digest, signature and build before the bundle is replaced and relaunched.
 * Polling repeats the check on a timer, each pass started from the end of the one before. The done
 * callbacks carry that chain, so each path has to end by calling its own.
 */
#include "Updater.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QProcess>
#include <QUuid>
#include <memory>

static const char CHECK_TITLE[] = "Couldn\u2019t check for updates";
static const char CHECK_TEXT[] = "The update server didn\u2019t answer. Try again later.";

Updater::Updater(Trust trust, Host host, QObject* parent)
    : QObject(parent), trust_(std::move(trust)), host_(std::move(host)) {
    // Without a bundle this stays empty, so feed_ stays unset and both check() and install()
    // return at once after calling done. A missing or unparsable build counts as 0.
    QHash<QString, QString> info;
    if (!host_.bundle.isEmpty())
        info = update::infoStrings(host_.bundle + QStringLiteral("/Contents/Info.plist"));
    QUrl url(info.value(QStringLiteral("VuxaUpdateFeed")), QUrl::StrictMode);
    if (url.isValid() && !url.isRelative() && !url.host().isEmpty()) feed_ = url;
    build_ = update::parseBuild(info.value(QStringLiteral("CFBundleVersion"))).value_or(0);
    version_ = info.value(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("?"));
    pollTimer_.setSingleShot(true);
    pollTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pollTimer_, &QTimer::timeout, this, [this] { pollCycle(pollGeneration_); });
}

QString Updater::runningBundle() {
    QString dir = QCoreApplication::applicationDirPath();
    // A path ending in Vuxa.app/Contents/MacOS gives the path of Vuxa.app, two levels up; a
    // program run from elsewhere gives an empty string.
    if (!dir.endsWith(QStringLiteral("/Contents/MacOS"))) return {};
    return QDir::cleanPath(dir + QStringLiteral("/../.."));
}

void Updater::setUpToDate(bool on) {
    if (upToDate_ == on) return;
    upToDate_ = on;
    emit changed();
}

void Updater::setAvailable(std::optional<Release> release) {
    if (available_ == release) return;
    available_ = std::move(release);
    emit changed();
}

// Resolving a relative URL would replace the last path segment; this adds below it, so base path
// /feed with latest.json gives /feed/latest.json. Scheme and host stay those of the base.
QUrl Updater::appended(const QUrl& base, const QString& path) {
    QUrl url = base;
    QString head = url.path();
    if (!head.endsWith(QLatin1Char('/'))) head += QLatin1Char('/');
    url.setPath(head + path);
    return url;
}

std::optional<Updater::Release> Updater::decodeFeed(const QByteArray& body) {
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    QJsonObject o = doc.object();
    QJsonValue version = o.value(QLatin1String("version")), build = o.value(QLatin1String("build")),
               url = o.value(QLatin1String("url")), sha = o.value(QLatin1String("sha256")),
               notes = o.value(QLatin1String("notes"));
    if (!version.isString() || !build.isDouble() || !url.isString() || !sha.isString())
        return std::nullopt;
    // The build must be an integral number that fits 64 bits.
    qint64 number = 0;
    if (build.toVariant().typeId() == QMetaType::LongLong) {
        // Taken as an integer, because a double would round builds above 2^53.
        number = build.toInteger();
    } else {
        double d = build.toDouble();
        // A build of 12.5 is cast to 12, compares as 12.0 and is refused.
        if (d != static_cast<double>(static_cast<qint64>(d))) return std::nullopt;
        number = static_cast<qint64>(d);
    }
    // Notes are optional: absent or null leaves them unset, but any other type that is not a
    // string rejects the whole feed.
    if (!notes.isUndefined() && !notes.isNull() && !notes.isString()) return std::nullopt;
    Release release{version.toString(), number, url.toString(), sha.toString(), std::nullopt};
    if (notes.isString()) release.notes = notes.toString();
    return release;
}

// Every request reaches the server: nothing is served from or kept in a cache.
static QNetworkRequest uncached(const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

// No answer at all; an HTTP error status still brings a body to look at.
static bool transportFailed(QNetworkReply* reply) {
    // Qt reports an error for a 404 as well, but then a status code is present and this returns
    // false. A refused connection has no status and returns true.
    return reply->error() != QNetworkReply::NoError &&
           reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull();
}

static QString freshTempPath(const QString& suffix = {}) {
    return QDir::temp().filePath(QStringLiteral("VuxaControlUpdate-") +
                                 QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                                 suffix);
}

// Calls done once on every path. After a failed manual check with an alert handler, that happens
// only when the alert's callback runs.
void Updater::check(bool manual, std::function<void()> done) {
    if (!feed_) {
        if (done) done();
        return;
    }
    QNetworkRequest request = uncached(appended(*feed_, QStringLiteral("latest.json")));
    // A stalled transfer is aborted after 60 seconds and still emits finished, so done runs and
    // polling goes on.
    request.setTransferTimeout(60000);
    QNetworkReply* reply = network_.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, manual, done = std::move(done)] {
        reply->deleteLater();
        // The HTTP status is not examined: whatever arrived is decoded.
        std::optional<Release> release;
        if (!transportFailed(reply)) release = decodeFeed(reply->readAll());
        // A failed check leaves available_ alone, so a release found earlier stays on offer.
        if (!release) {
            if (manual && host_.alert) {
                host_.alert(QString::fromUtf8(CHECK_TITLE), QString::fromUtf8(CHECK_TEXT), [done] {
                    if (done) done();
                });
                return;
            }
            if (done) done();
            return;
        }
        // With build_ at 41, a feed at 42 is offered; one at 41 or lower also withdraws an earlier
        // offer.
        setAvailable(release->build > build_ ? release : std::nullopt);
        if (manual && !available_) setUpToDate(true);
        if (done) done();
    });
}

void Updater::poll() {
    polling_ = true;
    // The new generation keeps callbacks of an earlier poll() from starting the timer again.
    pollCycle(++pollGeneration_);
}

void Updater::cancelPoll() {
    // A request already under way is not aborted; when it ends, its callback sees polling_ false
    // and does not start the timer.
    polling_ = false;
    ++pollGeneration_;
    pollTimer_.stop();
}

void Updater::pollCycle(quint64 generation) {
    if (!polling_ || generation != pollGeneration_) return;
    check(false, [this, generation] {
        // Runs once the check, and the installation if there is one, has ended, so pollInterval_
        // is the pause between passes and not the time from start to start.
        auto sleep = [this, generation] {
            if (polling_ && generation == pollGeneration_) pollTimer_.start(pollInterval_);
        };
        // Unattended installation, looked up afresh every pass.
        if (available_ && qEnvironmentVariableIsSet("VUXA_UPDATE_NOW"))
            install(sleep);
        else
            sleep();
    });
}

void Updater::failInstall(const QString& message, std::function<void()> done) {
    auto finish = [this, done] {
        // Cleared only when the alert's callback runs, so install() turns away further calls while
        // the message is up. available_ is kept, which allows another try.
        installing_ = false;
        emit changed();
        if (done) done();
    };
    if (host_.alert)
        host_.alert(QStringLiteral("Update failed"), message, finish);
    else
        finish();
}

void Updater::install(std::function<void()> done) {
    if (!available_ || !feed_ || installing_) {
        if (done) done();
        return;
    }
    // A copy, since a check that ends during the download may replace or clear available_.
    Release release = *available_;
    installing_ = true;
    emit changed();

    // Streamed to a file and hashed on the way: memory stays flat however
    // large the release.
    QString archive = freshTempPath(QStringLiteral(".zip"));
    auto file = std::make_shared<QFile>(archive);
    if (!file->open(QIODevice::WriteOnly)) return failInstall(file->errorString(), done);
    // File and hash are shared because the reply's handlers use them after this function has
    // returned.
    auto hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
    QNetworkReply* reply = network_.get(uncached(appended(*feed_, release.url)));
    // A bounded buffer: the network waits for the disk instead of piling up.
    reply->setReadBufferSize(256 * 1024);
    auto sink = [reply, file, hash] {
        QByteArray chunk = reply->readAll();
        hash->addData(chunk);
        file->write(chunk);
    };
    connect(reply, &QNetworkReply::readyRead, this, sink);
    connect(reply, &QNetworkReply::finished, this, [=, this] {
        reply->deleteLater();
        // Takes the bytes left since the last readyRead. They must be in the hash before result(),
        // and the file closed before it is unpacked by path.
        sink();
        file->close();
        // An HTTP error page or a body cut short after the status passes here and is stopped by
        // the digest comparison.
        if (transportFailed(reply)) return failInstall(reply->errorString(), done);
        finishInstall(release, archive, hash->result().toHex(), done);
    });
}

void Updater::finishInstall(const Release& release, const QString& archive,
                            const QByteArray& digest, std::function<void()> done) {
    // toHex() gives lowercase and the comparison is exact, so the feed has to state its digest in
    // lowercase hex.
    if (QString::fromLatin1(digest) != release.sha256)
        return failInstall(QStringLiteral("The download was damaged (checksum mismatch)."), done);

    QString work = freshTempPath();
    if (!QDir().mkpath(work))
        return failInstall(QStringLiteral("Couldn\u2019t create ") + work, done);
    if (!update::unpack(archive, work))
        return failInstall(QStringLiteral("Couldn\u2019t unpack the update."), done);

    QString bundle;
    for (const QString& entry :
         QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                              QDir::Unsorted)) {
        // Only the last suffix counts: Vuxa.app matches, Vuxa.app.zip does not, and an entry named
        // just .app is skipped because its dot is at 0. The first match is taken.
        qsizetype dot = entry.lastIndexOf(QLatin1Char('.'));
        if (dot > 0 && entry.mid(dot + 1) == QLatin1String("app")) {
            bundle = QDir(work).filePath(entry);
            break;
        }
    }
    if (bundle.isEmpty()) return failInstall(QStringLiteral("The update had no app in it."), done);

    // The digest comes from the same feed as the archive, so it shows only that the download
    // matches the feed. The signer is checked separately, against values handed in through trust_.
    std::optional<update::Anchor> anchor =
        update::anchorFromPublicKey(trust_.publicKey, trust_.appIdentifier, trust_.team);
    if (!anchor || !update::verifyBundle(bundle, *anchor))
        return failInstall(QStringLiteral("The update isn\u2019t signed by Pellworth."), done);

    std::optional<qint64> build = update::bundleBuild(bundle);
    // The bundle must carry the announced build, and that build must still be newer than the
    // running one. With build_ at 41 and 42 announced, a bundle that says 40 is refused even if
    // its signature passes.
    if (!build || *build != release.build || release.build <= build_)
        return failInstall(QStringLiteral("The downloaded app has an unexpected build number."),
                           done);

    if (host_.bundle.isEmpty())
        return failInstall(QStringLiteral("Vuxa Control isn\u2019t running from an app bundle."),
                           done);
    QString error;
    // The first step that touches the installed app; each failure above leaves it as it was.
    if (!update::replaceBundle(host_.bundle, bundle, &error)) return failInstall(error, done);

    // The path goes to the shell as $0, never inside the script text.
    QString executable = host_.bundle + QStringLiteral("/Contents/MacOS/VuxaControl");
    // Detached, so the shell outlives this process, and the one-second sleep gives this process
    // time to quit. If the shell cannot start, the new bundle stays in place and only the relaunch
    // is reported as failed.
    if (!QProcess::startDetached(
            host_.relaunchShell,
            {QStringLiteral("-c"), QStringLiteral("sleep 1; exec \"$0\""), executable}))
        return failInstall(QStringLiteral("Couldn\u2019t start ") + host_.relaunchShell, done);
    if (host_.quit) host_.quit();
    installing_ = false;
    emit changed();
    if (done) done();
}
