// Keeps the application current from a release feed: checks for a newer
// build, and installs one only when our release key signed it.
#pragma once

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

#include "UpdateBundle.h"
#include "UpdateLease.h"

class QNetworkReply;

class Updater : public QObject {
    Q_OBJECT
  public:
    struct Release {
        QString version;
        qint64 build = 0;
        QString url;
        QString sha256;
        std::optional<QString> notes;
        bool operator==(const Release&) const = default;
    };

    // Fixed when the application is built.
    struct Trust {
        QString team;
        QString appIdentifier;
        QString publicKey;  // minisign public key; empty: nothing can be installed
    };

    // What the updater needs from the application around it.
    struct Host {
        QString bundle;  // the installed bundle, empty when not running from one
        std::function<void(const QString& title, const QString& text,
                           std::function<void()> dismissed)>
            alert;
        std::function<void()> quit;
        QString relaunchShell = QStringLiteral("/bin/sh");
        QString temporary;  // where downloads and work folders go; empty: the system's
        // The package database's list of what the package installed.
        QString packageList = QStringLiteral("/var/lib/dpkg/info/vuxa-control.list");
    };

    // Reads the bundle's Info.plist once; does no network work.
    Updater(Trust trust, Host host, QObject* parent = nullptr);

    const std::optional<Release>& available() const { return available_; }
    bool installing() const { return installing_; }
    bool upToDate() const { return upToDate_; }
    void setUpToDate(bool on);
    const std::optional<QUrl>& feed() const { return feed_; }
    // A package manager installed this copy: it alone updates it, so nothing
    // is checked for, downloaded or replaced here.
    bool packaged() const { return packaged_; }
    qint64 build() const { return build_; }
    const QString& version() const { return version_; }

    void check(bool manual, const std::function<void()>& done = {});
    void poll();
    void cancelPoll();
    void install(const std::function<void()>& done = {});
    // Whether the running install is still downloading, which can be cancelled.
    bool downloading() const { return bool(cancelDownload_); }
    // Stops the download under way; the install ends without an alert.
    void cancelInstall();

    // The expiry that a feed signature's trusted comment names as
    // "expires=YYYY-MM-DDTHH:MM:SSZ", or none.
    static std::optional<QDateTime> feedExpiry(const QByteArray& trustedComment);
    // The feed document, or none when it is unusable.
    static std::optional<Release> decodeFeed(const QByteArray& body);
    // `base` with `path` appended after exactly one slash.
    static QUrl appended(const QUrl& base, const QString& path);
    // The running bundle, when the executable sits in one's Contents/MacOS.
    static QString runningBundle();
    // Whether a package manager owns `bundle`: its folder is not the user's
    // to write, or the package's file list names it.
    static bool ownedByPackage(const QString& bundle, const QString& packageList);

    void setPollInterval(int ms) { pollInterval_ = ms; }
    // How long the feed or a download may stay silent, and what a release may
    // unpack to.
    void setTransferTimeout(int ms) { transferTimeout_ = ms; }
    // The average a download must keep once twice the silence time has passed.
    void setMinimumRate(qint64 bytesPerSecond) { minimumRate_ = bytesPerSecond; }
    void setLimits(const update::Limits& limits) { limits_ = limits; }

  signals:
    void changed();

  private:
    void setAvailable(std::optional<Release> release);
    // Gets `url` into memory, up to `cap` bytes; `fault` says why not.
    void fetch(const QUrl& url, qint64 cap,
               std::function<void(const QByteArray& body, int status, const QString& fault)> done);
    // Why a feed and its signature are refused (stale: genuine but expired
    // or replayed), or none when the release key signed it and it is current.
    std::optional<QString> refuseFeed(const QByteArray& body, const QByteArray& signature,
                                      bool* stale);
    void pollCycle(quint64 generation);
    void stageInstall(const Release& release, const QString& archive,
                      const std::function<void()>& done);
    void relaunch(const std::function<void()>& done);
    QString temporaryFolder() const;
    // Alerts `message` and logs `log` (or the message) once.
    void failInstall(const QString& message, const std::function<void()>& done,
                     const QString& log = {});
    void endInstall(const std::function<void()>& done);

    Trust trust_;
    Host host_;
    std::optional<Release> available_;
    bool installing_ = false;
    bool upToDate_ = false;
    bool packaged_ = false;
    std::optional<QUrl> feed_;
    qint64 build_ = 0;
    QString version_;
    QNetworkAccessManager network_;
    QTimer pollTimer_;
    quint64 pollGeneration_ = 0;
    bool polling_ = false;
    int pollInterval_ = 6 * 3600 * 1000;
    int transferTimeout_ = 60000;
    qint64 minimumRate_ = 4096;  // bytes a second: 20 MB in under 90 minutes
    std::function<void()> cancelDownload_;
    update::Limits limits_ = update::Limits::DEFAULT;
    std::unique_ptr<update::Lease> lease_;  // while an install runs
};
