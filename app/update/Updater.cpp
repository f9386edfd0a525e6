#include "Updater.h"

#include "SettingsKeys.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>
#include <QtConcurrent>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcUpdate, "vuxa.update")

static const char CHECK_TITLE[] = QT_TRANSLATE_NOOP("Updater", "Couldn\u2019t check for updates");
static const char CHECK_TEXT[] =
    QT_TRANSLATE_NOOP("Updater", "The update server didn\u2019t answer. Try again later.");
static const char PACKAGED_TEXT[] = QT_TRANSLATE_NOOP(
    "Updater", "Updates for Vuxa Control come from your system\u2019s package manager.");

static const char FEED_UNSIGNED[] = QT_TRANSLATE_NOOP(
    "Updater",
    "The update server\u2019s answer isn\u2019t signed with Vuxa Control\u2019s release key, so it "
    "was ignored.");
static const char FEED_STALE[] = QT_TRANSLATE_NOOP(
    "Updater",
    "The update server\u2019s answer is out of date, so it was ignored. Try again later.");
// A feed document is a few hundred bytes, its signature one line of each
// kind; anything near these is hostile.
constexpr qint64 MAX_FEED_BYTES = 256 * 1024;
constexpr qint64 MAX_SIGNATURE_BYTES = 4096;

Updater::Updater(Trust trust, Host host, QObject* parent)
    : QObject(parent), trust_(std::move(trust)), host_(std::move(host)) {
    QHash<QString, QString> info;
    if (!host_.bundle.isEmpty())
        info = update::infoStrings(host_.bundle + QStringLiteral("/Contents/Info.plist"));
    QUrl url(info.value(QStringLiteral("VuxaUpdateFeed")), QUrl::StrictMode);
    if (url.isValid() && !url.isRelative() && !url.host().isEmpty()) feed_ = url;
    build_ = update::parseBuild(info.value(QStringLiteral("CFBundleVersion"))).value_or(0);
    version_ = info.value(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("?"));
    packaged_ = ownedByPackage(host_.bundle, host_.packageList);
    if (packaged_)
        qCInfo(lcUpdate, "installed by the package manager: it alone updates %s",
               qPrintable(host_.bundle));
    // What killed updates left (a download, a work folder, a staged bundle,
    // the old bundle of a swap cut short), and only that: a live update
    // in another process keeps its own.
    update::removeAbandoned(temporaryFolder(), host_.bundle);
    pollTimer_.setSingleShot(true);
    pollTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pollTimer_, &QTimer::timeout, this, [this] { pollCycle(pollGeneration_); });
}

QString Updater::runningBundle() {
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QStringLiteral("/Contents/MacOS"))) return {};
    return QDir::cleanPath(dir + QStringLiteral("/../.."));
}

bool Updater::ownedByPackage(const QString& bundle, const QString& packageList) {
    if (bundle.isEmpty()) return false;
    // The swap replaces the bundle within its folder.
    QByteArray folder = QFile::encodeName(QFileInfo(bundle).absolutePath());
    if (::access(folder.constData(), W_OK) != 0) return true;
    QFile list(packageList);
    if (!list.open(QIODevice::ReadOnly)) return false;
    QByteArray path = QFile::encodeName(QFileInfo(bundle).canonicalFilePath());
    // One path a line; a package's list is small, and more is not ours.
    for (const QByteArray& line : list.read(4 << 20).split('\n'))
        if (line == path) return true;
    return false;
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
        number = build.toInteger();
    } else {
        // Range first: converting a double outside it is undefined. 2^63 is
        // exact as a double and is the first value that does not fit.
        double d = build.toDouble();
        constexpr double LIMIT = 9223372036854775808.0;
        if (!(d >= -LIMIT && d < LIMIT)) return std::nullopt;
        number = static_cast<qint64>(d);
        if (static_cast<double>(number) != d) return std::nullopt;
    }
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

// No usable answer: no connection, a time-out, a refused redirect. An HTTP
// error status still brings a body to look at.
static bool transportFailed(QNetworkReply* reply) {
    QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::NoError) return false;
    bool httpAnswer =
        (error >= QNetworkReply::ContentAccessDenied &&
         error <= QNetworkReply::UnknownContentError) ||
        (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
    return !httpAnswer || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull();
}

QString Updater::temporaryFolder() const {
    return host_.temporary.isEmpty() ? QDir::tempPath() : host_.temporary;
}

void Updater::fetch(
    const QUrl& url, qint64 cap,
    std::function<void(const QByteArray& body, int status, const QString& fault)> done) {
    QNetworkRequest request = uncached(url);
    request.setTransferTimeout(transferTimeout_);
    QNetworkReply* reply = network_.get(request);
    // Read as it comes, into a bounded buffer: a document that never ends
    // is dropped at the cap instead of growing the app.
    reply->setReadBufferSize(64 * 1024);
    auto body = std::make_shared<QByteArray>();
    auto oversized = std::make_shared<bool>(false);
    auto take = [reply, body, oversized, cap] {
        if (*oversized || !reply->isOpen()) return;  // aborted: nothing more to read
        *body += reply->readAll();
        if (body->size() <= cap) return;
        *oversized = true;
        body->clear();
        reply->abort();
    };
    connect(reply, &QNetworkReply::readyRead, this, take);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, url, cap, body, oversized, take, done = std::move(done)] {
                reply->deleteLater();
                take();
                QString fault;
                if (*oversized)
                    fault = QStringLiteral("%1 is larger than %2 bytes")
                                .arg(url.toString().left(200))
                                .arg(cap);
                else if (reply->error() == QNetworkReply::OperationCanceledError)
                    fault = QStringLiteral("%1 sent nothing for %2 s")
                                .arg(url.toString().left(200))
                                .arg(transferTimeout_ / 1000.0);
                else if (transportFailed(reply))
                    fault = reply->errorString().left(200);
                done(*body, reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                     fault);
            });
}

std::optional<QDateTime> Updater::feedExpiry(const QByteArray& trustedComment) {
    static const QRegularExpression form(
        QStringLiteral("^expires=(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ)$"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& word : QString::fromLatin1(trustedComment).split(blanks)) {
        QRegularExpressionMatch m = form.match(word);
        if (!m.hasMatch()) continue;
        QDateTime when = QDateTime::fromString(m.captured(1), Qt::ISODate);
        if (!when.isValid()) return std::nullopt;
        return when.toUTC();
    }
    return std::nullopt;
}

std::optional<QString> Updater::refuseFeed(const QByteArray& body, const QByteArray& signature,
                                           bool* stale) {
    *stale = false;
    std::optional<update::Anchor> anchor =
        update::anchorFromPublicKey(trust_.publicKey, trust_.appIdentifier, trust_.team);
    if (!anchor) return QStringLiteral("the built-in release key is unusable");
    std::optional<QByteArray> comment = update::minisignTrustedComment(body, signature, *anchor);
    if (!comment) return QStringLiteral("latest.json is not signed with the release key");
    std::optional<QDateTime> expires = feedExpiry(*comment);
    if (!expires) return QStringLiteral("latest.json's signature names no expiry");
    *stale = true;
    QDateTime now = QDateTime::currentDateTimeUtc();
    if (*expires <= now)
        return QStringLiteral("latest.json expired at ") + expires->toString(Qt::ISODate);
    // A genuine feed older than one already seen is a replay: it could
    // offer an older build, or hide a newer one, until it expires.
    QDateTime newest = QDateTime::fromString(keys::read(keys::UPDATE_FEED_EXPIRES), Qt::ISODate);
    if (newest.isValid() && *expires < newest)
        return QStringLiteral("latest.json (expiring %1) is older than one already seen (%2)")
            .arg(expires->toString(Qt::ISODate), newest.toUTC().toString(Qt::ISODate));
    if (!newest.isValid() || *expires > newest)
        keys::write(keys::UPDATE_FEED_EXPIRES, expires->toString(Qt::ISODate));
    return std::nullopt;
}

void Updater::check(bool manual, const std::function<void()>& done) {
    if (packaged_ && manual && host_.alert)
        return host_.alert(tr("Check for Updates"), tr(PACKAGED_TEXT), [done] {
            if (done) done();
        });
    if (!feed_ || packaged_) {
        if (done) done();
        return;
    }
    auto fail = [this, manual, done](const QString& why, const char* text) {
        qCWarning(lcUpdate, "check: %s", qPrintable(why));
        if (manual && host_.alert)
            return host_.alert(tr(CHECK_TITLE), tr(text), [done] {
                if (done) done();
            });
        if (done) done();
    };
    auto accept = [this, manual, done](const Release& release) {
        setAvailable(release.build > build_ ? std::optional(release) : std::nullopt);
        if (manual && !available_) setUpToDate(true);
        if (done) done();
    };
    // The HTTP status of the document is not examined: whatever arrived is
    // decoded. With a release key built in, the document must also be signed,
    // and nothing in it is used before the signature holds.
    fetch(appended(*feed_, QStringLiteral("latest.json")), MAX_FEED_BYTES,
          [this, fail, accept](const QByteArray& body, int, const QString& fault) {
              if (!fault.isEmpty()) return fail(fault, CHECK_TEXT);
              std::optional<Release> release = decodeFeed(body);
              if (!release)
                  return fail(QStringLiteral("latest.json is not a feed document"), CHECK_TEXT);
              if (trust_.publicKey.isEmpty()) return accept(*release);
              fetch(appended(*feed_, QStringLiteral("latest.json.minisig")), MAX_SIGNATURE_BYTES,
                    [this, body, release, fail, accept](const QByteArray& signature, int status,
                                                        const QString& fault) {
                        if (!fault.isEmpty()) return fail(fault, CHECK_TEXT);
                        if (status != 200)
                            return fail(QStringLiteral("latest.json.minisig: HTTP %1").arg(status),
                                        FEED_UNSIGNED);
                        bool stale = false;
                        if (std::optional<QString> why = refuseFeed(body, signature, &stale))
                            return fail(*why, stale ? FEED_STALE : FEED_UNSIGNED);
                        accept(*release);
                    });
          });
}

void Updater::poll() {
    if (packaged_) return;  // no automatic checks
    polling_ = true;
    pollCycle(++pollGeneration_);
}

void Updater::cancelPoll() {
    polling_ = false;
    ++pollGeneration_;
    pollTimer_.stop();
}

void Updater::pollCycle(quint64 generation) {
    if (!polling_ || generation != pollGeneration_) return;
    check(false, [this, generation] {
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

void Updater::failInstall(const QString& message, const std::function<void()>& done,
                          const QString& log) {
    // Every failure once, in one line of bounded length.
    QString line = log.isEmpty() ? QStringLiteral("install: ") + message : log;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    qCWarning(lcUpdate, "%s", qPrintable(line.left(400)));
    if (host_.alert)
        host_.alert(tr("Update failed"), message, [this, done] { endInstall(done); });
    else
        endInstall(done);
}

void Updater::endInstall(const std::function<void()>& done) {
    lease_.reset();
    installing_ = false;
    emit changed();
    if (done) done();
}

void Updater::cancelInstall() {
    if (cancelDownload_) cancelDownload_();
}

namespace {

const char DISK_FULL[] =
    QT_TRANSLATE_NOOP("Updater", "There isn\u2019t enough disk space for the update.");
const char STALLED[] = QT_TRANSLATE_NOOP(
    "Updater", "The download stalled: the update server stopped sending. Try again later.");
const char TOO_LARGE[] =
    QT_TRANSLATE_NOOP("Updater", "The download is larger than any update can be.");
const char TOO_SLOW[] = QT_TRANSLATE_NOOP(
    "Updater",
    "The download is too slow: the update server sends almost nothing. Try again later.");
const char CANCELLED[] = "cancelled";

// The archive on disk, written through a descriptor so that every failure,
// a full disk above all, is seen with its reason.
struct Download {
    QString path;
    int fd = -1;
    qint64 received = 0;
    QString fault;  // set once; the download stops at the first one

    ~Download() {
        if (fd >= 0) ::close(fd);
    }
    bool create() {
        fd = ::open(QFile::encodeName(path).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) failWith(errno);
        return fd >= 0;
    }
    void failWith(int error) {
        if (!fault.isEmpty()) return;
        fault = error == ENOSPC || error == EDQUOT
                    ? QCoreApplication::translate("Updater", DISK_FULL)
                    : QCoreApplication::translate("Updater", "Couldn\u2019t save the update: %1")
                          .arg(QString::fromLocal8Bit(strerror(error)));
    }
    void write(const QByteArray& chunk) {
        const char* data = chunk.constData();
        qsizetype left = chunk.size();
        while (left > 0 && fault.isEmpty()) {
            ssize_t n = ::write(fd, data, static_cast<size_t>(left));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return failWith(n < 0 ? errno : ENOSPC);
            data += n;
            left -= n;
        }
    }
    void finish() {
        if (fd >= 0 && ::close(fd) != 0) failWith(errno);
        fd = -1;
    }
};

// What the work off the GUI thread found.
struct Staged {
    QString failure;  // the sentence for the user; empty on success
    QString detail;   // the reason, for the log
    QString work, bundle;
};

// Digest, unpacking, signature and build: everything that reads the archive;
// then the bundle is placed at `staged`, beside the installed one, and
// checked again there, file by file, right before the swap.
Staged stage(const QString& archive, const QString& work, const QString& staged,
             const Updater::Release& release, qint64 running,
             const std::optional<update::Anchor>& anchor, const update::Limits& limits) {
    Staged out{{}, {}, work, {}};
    auto fail = [&](const QString& message, const QString& detail) {
        out.failure = message;
        out.detail = detail;
        QDir(work).removeRecursively();
        QDir(staged).removeRecursively();
        return out;
    };
    QString error;
    QByteArray digest = update::fileSha256(archive, &error);
    // The digest covers the bytes on disk, which is what gets unpacked.
    if (QString::fromLatin1(digest) != release.sha256)
        return fail(
            QCoreApplication::translate("Updater", "The download was damaged (checksum mismatch)."),
            error.isEmpty() ? QStringLiteral("digest ") + QString::fromLatin1(digest) : error);
    // Only this user may change what is about to be verified and moved.
    if (::mkdir(QFile::encodeName(work).constData(), 0700) != 0) {
        QString why = QString::fromLocal8Bit(strerror(errno));
        return fail(why, work);  // the platform's own description, as for any folder
    }
    if (!update::unpack(archive, work, &error, limits))
        return fail(QCoreApplication::translate("Updater", "Couldn\u2019t unpack the update."),
                    error);
    out.bundle = update::findBundle(work);
    if (out.bundle.isEmpty())
        return fail(QCoreApplication::translate("Updater", "The update had no app in it."), work);
    if (!anchor)
        return fail(
            QCoreApplication::translate("Updater", "The update isn\u2019t signed by Pellworth."),
            "no release key built in");
    if (!update::verifyBundle(out.bundle, *anchor, &error))
        return fail(
            QCoreApplication::translate("Updater", "The update isn\u2019t signed by Pellworth."),
            error);
    std::optional<qint64> build = update::bundleBuild(out.bundle);
    if (!build || *build != release.build || release.build <= running)
        return fail(QCoreApplication::translate(
                        "Updater", "The downloaded app has an unexpected build number."),
                    build ? QString::number(*build) : QStringLiteral("none"));
    if (!update::placeBeside(out.bundle, staged, &error))
        return fail(error, QStringLiteral("staging at ") + staged);
    // What is swapped in is what was checked, not what was unpacked.
    out.bundle = staged;
    if (!update::verifyBundle(staged, *anchor, &error) || update::bundleBuild(staged) != build)
        return fail(
            QCoreApplication::translate("Updater", "The update isn\u2019t signed by Pellworth."),
            QStringLiteral("staged copy: ") + error);
    return out;
}

}  // namespace

void Updater::install(const std::function<void()>& done) {
    if (!available_ || !feed_ || installing_ || packaged_) {
        if (done) done();
        return;
    }
    Release release = *available_;
    installing_ = true;
    emit changed();

    // Everything this update leaves on disk is its own until it ends.
    QString leaseError;
    lease_ = update::Lease::take(temporaryFolder(), &leaseError);
    if (!lease_) return failInstall(leaseError, done);
    // Streamed to a file: memory stays flat however large the release.
    auto download = std::make_shared<Download>();
    download->path = lease_->temporaryPath(QStringLiteral(".zip"));
    if (!download->create()) return failInstall(download->fault, done);
    // Nothing useful is larger than what unpacking would accept.
    const qint64 maxBytes = limits_.bytes + qint64(limits_.entries) * 1024;
    QUrl url = appended(*feed_, release.url);
    QNetworkReply* reply = network_.get(uncached(url));
    // A bounded buffer: the network waits for the disk instead of piling up.
    reply->setReadBufferSize(256 * 1024);
    auto stop = [reply, download](const QString& fault) {
        if (download->fault.isEmpty()) download->fault = fault;
        reply->abort();
    };
    // Silence after the headers (or before them) ends the download.
    auto idle = new QTimer(reply);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, reply,
            [stop] { stop(QCoreApplication::translate("Updater", STALLED)); });
    idle->start(transferTimeout_);
    // So does a trickle that never falls silent: past twice the silence time
    // (a silent download has been stopped as stalled by then), the download
    // must keep an average of at least the minimum rate.
    auto pace = new QTimer(reply);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    connect(pace, &QTimer::timeout, reply, [this, started, download, stop] {
        qint64 ms = started->elapsed();
        if (ms > 2 * qint64(transferTimeout_) && download->received * 1000 < minimumRate_ * ms)
            stop(QCoreApplication::translate("Updater", TOO_SLOW));
    });
    pace->start(std::max(100, transferTimeout_ / 4));
    cancelDownload_ = [stop] { stop(QString::fromUtf8(CANCELLED)); };
    emit changed();
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, stop, maxBytes] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxBytes)
            stop(QCoreApplication::translate("Updater", TOO_LARGE));
    });
    auto sink = [this, reply, download, idle, stop, maxBytes] {
        if (!download->fault.isEmpty()) return;
        idle->start(transferTimeout_);
        QByteArray chunk = reply->readAll();
        download->received += chunk.size();
        if (download->received > maxBytes)
            return stop(QCoreApplication::translate("Updater", TOO_LARGE));
        download->write(chunk);
        if (!download->fault.isEmpty()) reply->abort();
    };
    connect(reply, &QNetworkReply::readyRead, this, sink);
    connect(reply, &QNetworkReply::finished, this, [=, this] {
        reply->deleteLater();
        idle->stop();
        pace->stop();
        cancelDownload_ = nullptr;
        sink();
        download->finish();
        QString fault = download->fault;
        if (fault.isEmpty() && transportFailed(reply)) fault = reply->errorString();
        if (!fault.isEmpty()) {
            QFile::remove(download->path);
            if (fault == QLatin1String(CANCELLED)) {
                qCInfo(lcUpdate, "download of %s: cancelled", qPrintable(url.toString().left(200)));
                return endInstall(done);
            }
            return failInstall(fault, done,
                               QStringLiteral("download of %1: %2")
                                   .arg(url.toString().left(200), fault.left(200)));
        }
        stageInstall(release, download->path, done);
    });
}

void Updater::stageInstall(const Release& release, const QString& archive,
                           const std::function<void()>& done) {
    // Hashing, unpacking and verifying take seconds for a large release:
    // off the GUI thread, so the window keeps painting "Updating…".
    std::optional<update::Anchor> anchor =
        update::anchorFromPublicKey(trust_.publicKey, trust_.appIdentifier, trust_.team);
    auto watcher = new QFutureWatcher<Staged>(this);
    connect(watcher, &QFutureWatcher<Staged>::finished, this, [=, this] {
        watcher->deleteLater();
        Staged staged = watcher->result();
        auto cleanUp = [&] {
            QFile::remove(archive);
            QDir(staged.work).removeRecursively();
        };
        if (!staged.failure.isEmpty()) {
            cleanUp();
            return failInstall(
                staged.failure, done,
                QStringLiteral("install: %1 (%2)").arg(staged.failure, staged.detail.left(200)));
        }
        QString error;
        bool replaced = update::swapIn(host_.bundle, staged.bundle, &error);
        cleanUp();
        if (!replaced) {
            QDir(staged.bundle).removeRecursively();
            return failInstall(error, done, QStringLiteral("install: swap failed: ") + error);
        }
        relaunch(done);
    });
    if (host_.bundle.isEmpty()) {
        QFile::remove(archive);
        return failInstall(tr("Vuxa Control isn\u2019t running from an app bundle."), done);
    }
    watcher->setFuture(QtConcurrent::run(stage, archive, lease_->temporaryPath(QString()),
                                         lease_->stagedPath(host_.bundle), release, build_, anchor,
                                         limits_));
}

void Updater::relaunch(const std::function<void()>& done) {
    // The path goes to the shell as $0, never inside the script text.
    QString executable = host_.bundle + QStringLiteral("/Contents/MacOS/VuxaControl");
    if (!QProcess::startDetached(
            host_.relaunchShell,
            {QStringLiteral("-c"), QStringLiteral("sleep 1; exec \"$0\""), executable}))
        return failInstall(tr("Couldn\u2019t start %1").arg(host_.relaunchShell), done);
    lease_.reset();
    if (host_.quit) host_.quit();
    installing_ = false;
    emit changed();
    if (done) done();
}
