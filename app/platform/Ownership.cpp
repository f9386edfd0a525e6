#include "Ownership.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// What travels on a link: one short line each way at a time.
static const QByteArray WINDOW = "window", KEEPER = "keeper", RAISE = "raise", QUIT = "quit";
constexpr qint64 LONGEST_LINE = 64;

static const char* nameOf(Ownership::Role role) {
    return role == Ownership::Role::window ? "window" : "keeper";
}

// Only the user's own processes may speak to an owner.
static bool sameUser(QLocalSocket* socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) ==
               0 &&
           peer.uid == geteuid();
}

Ownership::Ownership(Role role, QObject* parent) : QObject(parent), role_(role) {}

Ownership::~Ownership() {
    for (QLocalSocket* socket : std::as_const(links_)) socket->disconnect(this);
    if (lock_ >= 0) ::close(lock_);
}

QString Ownership::folder() {
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) return {};
    QByteArray key =
        QCryptographicHash::hash(QSettings().fileName().toUtf8(), QCryptographicHash::Sha256);
    return runtime + QStringLiteral("/vuxa-control-") + QString::fromLatin1(key.toHex().left(16));
}

QString Ownership::socketOf(Role role) const {
    return folder_ + QLatin1Char('/') + QLatin1String(nameOf(role));
}

Ownership::Claim Ownership::claim(QString* why) {
    auto fail = [why](const QString& text) {
        if (why) *why = text;
        return Claim::failed;
    };
    folder_ = folder();
    if (folder_.isEmpty()) return fail(QStringLiteral("no runtime folder for this user"));
    QByteArray path = folder_.toLocal8Bit();
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return fail(folder_ + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno)));
    // Another user's folder, or one others may write in, is no place for a lock.
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & 077) != 0)
        return fail(folder_ + QStringLiteral(" is not a private folder of this user"));

    QByteArray lockPath =
        (folder_ + QLatin1Char('/') + QLatin1String(nameOf(role_)) + QStringLiteral(".lock"))
            .toLocal8Bit();
    lock_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_ < 0)
        return fail(QString::fromLocal8Bit(lockPath) + QStringLiteral(": ") +
                    QString::fromLocal8Bit(strerror(errno)));
    if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        ::close(std::exchange(lock_, -1));
        if (error != EWOULDBLOCK)
            return fail(QString::fromLocal8Bit(lockPath) + QStringLiteral(": ") +
                        QString::fromLocal8Bit(strerror(error)));
        if (role_ == Role::window) askWindowForward(why);
        return Claim::heldElsewhere;
    }

    // The lock is ours: a socket left by a holder that died goes.
    QString own = socketOf(role_);
    QLocalServer::removeServer(own);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(own)) return fail(own + QStringLiteral(": ") + server_->errorString());
    connect(server_, &QLocalServer::newConnection, this, &Ownership::accept);

    // Both roles listen before they call: whichever starts second reaches
    // the first.
    auto* call = new QLocalSocket(this);
    connect(call, &QLocalSocket::connected, this, [this, call] {
        if (!sameUser(call)) return call->deleteLater();
        call->write((role_ == Role::window ? WINDOW : KEEPER) + '\n');
        link(call);
    });
    connect(call, &QLocalSocket::errorOccurred, this, [this, call] {
        if (!links_.contains(call)) call->deleteLater();
    });
    // From the event loop: a connection made at once must not signal before
    // the caller has connected to the signals.
    QString other = socketOf(role_ == Role::window ? Role::keeper : Role::window);
    QTimer::singleShot(0, call, [call, other] { call->connectToServer(other); });
    return Claim::taken;
}

void Ownership::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!sameUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A caller says who it is before it counts as a link.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
        if (socket->bytesAvailable() > 0) readFrom(socket);
    }
}

void Ownership::link(QLocalSocket* socket) {
    if (links_.contains(socket)) return;
    if (socket->parent() != this) socket->setParent(this);
    disconnect(socket, nullptr, this, nullptr);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
    links_ << socket;
    if (links_.size() == 1) emit peerChanged();
}

void Ownership::readFrom(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        QByteArray line = socket->readLine(LONGEST_LINE + 1).trimmed();
        bool linked = links_.contains(socket);
        const QByteArray& peer = role_ == Role::window ? KEEPER : WINDOW;
        if (!linked && line == peer) {
            link(socket);
        } else if (!linked && line == RAISE && role_ == Role::window) {
            emit raiseRequested();
            socket->disconnectFromServer();
        } else if (linked && line == QUIT && role_ == Role::keeper) {
            emit quitRequested();
        } else if (!linked) {
            socket->abort();  // not a peer
            return;
        }
    }
    if (socket->bytesAvailable() > LONGEST_LINE) socket->abort();
}

void Ownership::drop(QLocalSocket* socket) {
    socket->deleteLater();
    if (!links_.removeOne(socket)) return;
    if (links_.isEmpty()) emit peerChanged();
}

void Ownership::stopPeer() {
    for (QLocalSocket* socket : std::as_const(links_)) {
        socket->write(QUIT + '\n');
        socket->flush();
    }
}

// A second window: the first comes forward instead. It may be starting: its
// lock is taken a moment before it listens.
void Ownership::askWindowForward(QString* why) {
    QDeadlineTimer deadline(3000);
    QLocalSocket socket;
    do {
        socket.connectToServer(socketOf(Role::window));
        if (socket.waitForConnected(500)) {
            if (!sameUser(&socket)) break;
            socket.write(RAISE + '\n');
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return;
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    if (why)
        *why = QStringLiteral("Vuxa Control is already running, but did not answer (") +
               socket.errorString() + QLatin1Char(')');
}
