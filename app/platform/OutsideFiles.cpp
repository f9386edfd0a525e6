/*
 * Keeps the program from reading or waiting on a path where something other than a regular file
 * stands: openRegular refuses it, and setAsideIfNotAFile renames it out of the way.
 */
#include "OutsideFiles.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

bool openRegular(QFile& file) {
    int fd = ::open(QFile::encodeName(file.fileName()).constData(),
                    O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st = {};
    // Asked of the open descriptor, not the path, so the file checked is the file read even if the
    // path changes meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // Reads of a regular file never wait; the flag only kept the open from it.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the QFile owns the descriptor and closes it.
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    return false;
}

QString settingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + QCoreApplication::organizationName() + QLatin1Char('/') +
           QCoreApplication::applicationName() + QStringLiteral(".conf");
}

QString setAsideIfNotAFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    // stat follows links, so a link to a regular file stays; a missing path or dangling link also
    // gives an empty answer.
    if (::stat(name.constData(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    // For a link, the rename moves the link itself, not its target.
    const QString aside = path + QStringLiteral(".not-a-file");
    // Said in the log, which stays English, before any catalogue is loaded.
    if (::rename(name.constData(), QFile::encodeName(aside).constData()) != 0)
        return QStringLiteral("%1 is not a file and could not be moved aside: %2")
            .arg(path, QString::fromLocal8Bit(strerror(errno)));
    return QStringLiteral("%1 was not a file; moved aside to %2").arg(path, aside);
}

}  // namespace platform
