#include "UpdateLease.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstring>

#include "UpdateBundle.h"

namespace update {

namespace {

const QString PREFIX = QStringLiteral("VuxaControlUpdate-");
constexpr int ID_LENGTH = 36;  // a UUID's text

QString lockPath(const QString& temporary, const QString& id) {
    return QDir(temporary).filePath(PREFIX + id + QStringLiteral(".lock"));
}

QString stagedPrefix(const QString& installed) {
    return QStringLiteral(".") + QFileInfo(installed).fileName() + QStringLiteral(".update-");
}

// The update id a name carries after `prefix`, or none.
QString idAfter(const QString& name, const QString& prefix) {
    if (!name.startsWith(prefix) || name.size() < prefix.size() + ID_LENGTH) return {};
    QString id = name.mid(prefix.size(), ID_LENGTH);
    return QUuid::fromString(id).isNull() ? QString() : id;
}

// Whether a live process holds the lease `id`. Testing takes the lock for a
// moment; a lock file with no holder is removed while it is held here.
bool held(const QString& temporary, const QString& id) {
    QByteArray path = QFile::encodeName(lockPath(temporary, id));
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    bool live = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!live) ::unlink(path.constData());
    ::close(fd);
    return live;
}

bool removeEntry(const QString& path) {
    return realDirectory(path) ? QDir(path).removeRecursively() : QFile::remove(path);
}

}  // namespace

std::unique_ptr<Lease> Lease::take(const QString& temporary, QString* error) {
    QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QByteArray path = QFile::encodeName(lockPath(temporary, id));
    // Locked before it has its name, so no one ever sees it unheld: an
    // unnamed file, locked, then linked in.
    int fd = ::open(QFile::encodeName(temporary).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    bool named = false;
    if (fd >= 0 && ::flock(fd, LOCK_EX) == 0) {
        QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        named = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(),
                         AT_SYMLINK_FOLLOW) == 0;
    }
    if (!named) {
        // Without unnamed files: created and locked at once.
        if (fd >= 0) ::close(fd);
        fd = ::open(path.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
            if (error)
                *error = QStringLiteral("Couldn\u2019t create ") + QFile::decodeName(path) +
                         QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
            if (fd >= 0) ::close(fd);
            return nullptr;
        }
    }
    return std::unique_ptr<Lease>(new Lease(fd, temporary, id));
}

Lease::~Lease() {
    ::unlink(QFile::encodeName(lockPath(temporary_, id_)).constData());
    ::close(fd_);
}

QString Lease::temporaryPath(const QString& suffix) const {
    return QDir(temporary_).filePath(PREFIX + id_ + suffix);
}

QString Lease::stagedPath(const QString& installed) const {
    return QFileInfo(installed).absolutePath() + QLatin1Char('/') + stagedPrefix(installed) + id_;
}

int removeAbandoned(const QString& temporary, const QString& installed) {
    const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    int removed = 0;
    // Leftovers without an id are an older version's, and were never leased.
    auto sweep = [&](const QString& folder, const QString& prefix) {
        QDir dir(folder);
        for (const QString& name : dir.entryList({prefix + QLatin1Char('*')}, all)) {
            QString id = idAfter(name, prefix);
            if (name.endsWith(QLatin1String(".lock")) && !id.isEmpty()) continue;
            if (!id.isEmpty() && held(temporary, id)) continue;
            if (removeEntry(dir.filePath(name))) removed++;
        }
    };
    if (!temporary.isEmpty()) sweep(temporary, PREFIX);
    if (!installed.isEmpty()) sweep(QFileInfo(installed).absolutePath(), stagedPrefix(installed));
    // Locks whose update is gone (their files are removed by `held`).
    if (!temporary.isEmpty())
        for (const QString& name :
             QDir(temporary).entryList({PREFIX + QLatin1String("*.lock")}, all))
            if (QString id = idAfter(name, PREFIX); !id.isEmpty() && !held(temporary, id))
                removed++;
    return removed;
}

}  // namespace update
