#include "Ownership.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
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
static const QByteArray WINDOW = "window", KEEPER = "keeper", RAISE = "raise", QUIT = "quit",
                        RAISED = "raised";
// How long a window has to answer a second launch before it counts as stuck.
constexpr int ANSWER_MS = 3000;
constexpr qint64 LONGEST_LINE = 320;
// A caller says who it is at once, or is dropped; only a few may be saying
// it at a time, so that silent callers never use up the descriptors.
constexpr int IDENTIFY_MS = 2000;
constexpr int MOST_CALLERS = 8;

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
    // Owners meet per camera they would write: the user's real cameras are
    // one, whatever settings file or copy of the app looks after them; a
    // simulated camera is its state file's alone.
    QByteArray simulated = qgetenv("VUXA_SIMULATOR");
    QByteArray cameras =
        simulated.isEmpty()
            ? QByteArray("real cameras")
            : "simulated " + QFileInfo(QFile::decodeName(simulated)).absoluteFilePath().toUtf8();
    QByteArray key = QCryptographicHash::hash(cameras, QCryptographicHash::Sha256);
    return runtime + QStringLiteral("/vuxa-control-") + QString::fromLatin1(key.toHex().left(16));
}

bool Ownership::isActivationToken(const QByteArray& token) {
    if (token.isEmpty() || token.size() > 256) return false;
    for (char c : token)
        if (c <= ' ' || c > '~' || c == '"' || c == '\\') return false;
    return true;
}

QByteArray Ownership::launchToken() {
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        QByteArray token = qgetenv(name);
        if (isActivationToken(token)) return token;
    }
    return {};
}

QString Ownership::socketOf(Role role) const {
    return folder_ + QLatin1Char('/') + QLatin1String(nameOf(role));
}

Ownership::Claim Ownership::claim(QString* why, const QByteArray& token) {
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
    struct stat st = {};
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
        if (role_ == Role::window) askWindowForward(why, token);
        return Claim::heldElsewhere;
    }

    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &Ownership::accept);
    if (QString error = listen(); !error.isEmpty()) return fail(error);

    // Both roles listen before they call: whichever starts second reaches
    // the first.
    auto* call = new QLocalSocket(this);
    connect(call, &QLocalSocket::connected, this, [this, call] {
        if (!sameUser(call) || !heldElsewhere(otherRole())) return call->deleteLater();
        call->write((role_ == Role::window ? WINDOW : KEEPER) + '\n');
        link(call);
    });
    connect(call, &QLocalSocket::errorOccurred, this, [this, call] {
        if (!links_.contains(call)) call->deleteLater();
    });
    // From the event loop: a connection made at once must not signal before
    // the caller has connected to the signals.
    QString other = socketOf(otherRole());
    QTimer::singleShot(0, call, [call, other] { call->connectToServer(other); });
    return Claim::taken;
}

// The role's socket, in place of whatever a holder that died left there.
// Returns why it could not listen, in one line, or nothing.
QString Ownership::listen() {
    QString own = socketOf(role_);
    struct stat st = {};
    if (::lstat(QFile::encodeName(own).constData(), &st) == 0 && !S_ISSOCK(st.st_mode))
        return own + QStringLiteral(" is in the way: it is not a socket; remove it");
    QLocalServer::removeServer(own);
    if (!server_->listen(own)) return own + QStringLiteral(": ") + server_->errorString();
    return {};
}

// Qt closes the server (and removes its socket) when accepting fails, as
// when the process has no descriptor left: it listens again once one is
// free, which dropping a caller makes sure of.
void Ownership::keepListening() {
    if (!server_ || server_->isListening()) return;
    if (!std::exchange(listenLost_, true))
        qWarning("Stopped listening (%s); listening again", qUtf8Printable(server_->errorString()));
    if (QString error = listen(); !error.isEmpty()) return;
    listenLost_ = false;
}

void Ownership::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!sameUser(socket) || callers_.size() >= MOST_CALLERS) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A caller says who it is, soon, before it counts as a link.
        callers_.insert(socket);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
        QTimer::singleShot(IDENTIFY_MS, socket, [this, socket] {
            if (!links_.contains(socket)) socket->abort();
        });
        if (socket->bytesAvailable() > 0) readFrom(socket);
    }
    keepListening();
}

Ownership::Role Ownership::otherRole() const {
    return role_ == Role::window ? Role::keeper : Role::window;
}

// Whether a live process holds `role`'s lock: only such a peer is one.
bool Ownership::heldElsewhere(Role role) const {
    QByteArray path =
        (folder_ + QLatin1Char('/') + QLatin1String(nameOf(role)) + QStringLiteral(".lock"))
            .toLocal8Bit();
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

void Ownership::link(QLocalSocket* socket) {
    if (links_.contains(socket)) return;
    if (socket->parent() != this) socket->setParent(this);
    disconnect(socket, nullptr, this, nullptr);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
    callers_.remove(socket);
    links_ << socket;
    if (links_.size() == 1) emit peerChanged();
}

void Ownership::readFrom(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        QByteArray line = socket->readLine(LONGEST_LINE + 1).trimmed();
        bool linked = links_.contains(socket);
        const QByteArray& peer = role_ == Role::window ? KEEPER : WINDOW;
        if (!linked && line == peer && heldElsewhere(otherRole())) {
            link(socket);
        } else if (!linked && role_ == Role::window &&
                   (line == RAISE || line.startsWith(RAISE + ' '))) {
            QByteArray token = line.mid(RAISE.size() + 1);
            emit raiseRequested(isActivationToken(token) ? token : QByteArray());
            socket->write(RAISED + '\n');  // the second launch waits to hear it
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
    callers_.remove(socket);
    keepListening();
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
void Ownership::askWindowForward(QString* why, const QByteArray& token) {
    QDeadlineTimer deadline(3000);
    QLocalSocket socket;
    do {
        socket.connectToServer(socketOf(Role::window));
        if (socket.waitForConnected(500)) {
            if (!sameUser(&socket)) break;
            // The desktop's token for this launch lets the first window
            // come forward where focus stealing is otherwise refused.
            socket.write((token.isEmpty() ? RAISE : RAISE + ' ' + token) + '\n');
            socket.waitForBytesWritten(1000);
            // A window that handled it says so, or (an older one) hangs up;
            // the kernel takes the call even for a window that is stuck.
            QDeadlineTimer answer(ANSWER_MS);
            while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState &&
                   !answer.hasExpired())
                socket.waitForReadyRead(int(qMax<qint64>(1, answer.remainingTime())));
            if (socket.canReadLine() || socket.state() != QLocalSocket::ConnectedState) return;
            ucred peer{};
            socklen_t size = sizeof peer;
            getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size);
            if (why)
                *why = QStringLiteral(
                           "a Vuxa Control window is running (process %1) but did not answer "
                           "within %2 seconds: it may be busy, or stuck")
                           .arg(peer.pid)
                           .arg(ANSWER_MS / 1000);
            return;
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    if (why)
        *why = QStringLiteral("Vuxa Control is already running, but did not answer (") +
               socket.errorString() + QLatin1Char(')');
}
