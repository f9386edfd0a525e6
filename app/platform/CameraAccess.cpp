#include "CameraAccess.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <cerrno>

namespace platform {

CameraAccess cameraAccess(const QString& node) {
    if (!node.startsWith(QLatin1String("/dev/"))) return CameraAccess::authorized;
    int fd = ::open(QFile::encodeName(node).constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return CameraAccess::authorized;
    }
    return errno == EACCES || errno == EPERM ? CameraAccess::denied : CameraAccess::authorized;
}

void requestCameraAccess(std::function<void()> done) {
    // No prompt on this platform: the answer is the device's permissions.
    QTimer::singleShot(0, std::move(done));
}

void openCameraPrivacySettings() {
    // Elsewhere access is the device's group: there is no page to open, and
    // the preview offers no button (platform::words()).
#if defined(Q_OS_MACOS)
    QDesktopServices::openUrl(QUrl(
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Camera")));
#endif
}

}  // namespace platform
