// What the updater's tests share: throwaway signing keys, a real HTTP server
// on 127.0.0.1 serving a release feed, an installed bundle per test, and the
// release tooling to publish to it.
#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "HttpServer.h"
#include "Updater.h"

inline const QString TEAM = "TEAMTEST01";
inline const QString IDENTIFIER = "com.pellworth.vuxa-control";

struct Alert {
    QString title, text;
};

// Sets one key of a bundle's Info.plist.
void setPlist(const QString& bundle, const QString& key, const QString& value);
// A whole file; empty if it cannot be read.
QByteArray fileBytes(const QString& path);
// Runs a program to its end; it must succeed.
void run(const QString& program, const QStringList& args, const QString& cwd = {});
// Starts `op` and waits (a minute at most) until it calls what it is given.
void waitFor(Updater&, std::function<void(std::function<void()>)> op);

class UpdaterFixture {
  protected:
    // Once per test program: the keys and the relaunch shell.
    void prepareKeys();
    // Before each test: settings cleared, a server and an installed bundle of its own.
    void prepareRound();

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
    QString serverRoot_, installed_, temporary_;
    QList<Alert> alerts_;
    int quits_ = 0;
    QString relaunchLog_;
};
