// vuxa-keeper: the background keeper, as `VuxaControl --background` starts
// it. No window and no display connection; it ends when a window asks it to
// (the user switched keeping off) or on SIGTERM, SIGINT or SIGHUP.
#include <QCoreApplication>
#include <QFile>

#include <filesystem>
#include <system_error>

#include "Keeper.h"
#include "platform/DeviceEvents.h"
#include "platform/OutsideFiles.h"
#include "platform/Ownership.h"
#include "platform/QuitSignals.h"

// Whether this program's file is gone (the package removed): the kernel
// names a deleted program so. One replaced by an upgrade is there again.
static bool programRemoved() {
    std::error_code error;
    std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    const std::string deleted = " (deleted)";
    if (error || self.size() <= deleted.size() ||
        self.compare(self.size() - deleted.size(), deleted.size(), deleted) != 0)
        return false;
    return !QFile::exists(QString::fromStdString(self.substr(0, self.size() - deleted.size())));
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Pellworth"));
    QCoreApplication::setApplicationName(QStringLiteral("Vuxa Control"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VUXA_VERSION));
    // QSettings would wait for good on a FIFO in the settings file's place.
    if (QString said = platform::setAsideIfNotAFile(platform::settingsFile()); !said.isEmpty())
        qWarning("%s", qPrintable(said));

    // Signals end the event loop, so that the camera runs under way end too;
    // caught from here on, heard once the loop runs.
    QuitSignals quitting([] { QCoreApplication::quit(); });
    if (!quitting.caught()) return 1;

    Ownership owner(Ownership::Role::keeper);
    QString why;
    switch (owner.claim(&why)) {
        case Ownership::Claim::taken:
            break;
        case Ownership::Claim::heldElsewhere:
            qInfo("The keeper is already running");
            return 0;
        case Ownership::Claim::failed:
            qCritical("vuxa-keeper: cannot make sure it runs alone: %s", qUtf8Printable(why));
            return 1;
    }

    Keeper keeper(Tools::resolve());
    DeviceEvents events;
    // Each wake first asks whether there is still a program to be: a keeper
    // whose package was removed ends, rather than run on from a deleted file.
    auto awake = [](auto then) {
        return [then](auto&&... args) {
            if (programRemoved()) {
                qInfo("The keeper's program was removed: the keeper ends");
                QCoreApplication::quit();
                return;
            }
            then(args...);
        };
    };
    QObject::connect(&events, &DeviceEvents::devicesChanged,
                     awake([&](const QStringList& gone) { keeper.devicesChanged(gone); }));
    QObject::connect(&events, &DeviceEvents::woke, awake([&] { keeper.everyCameraReturned(); }));
    QObject::connect(&owner, &Ownership::peerChanged, &keeper,
                     awake([&] { keeper.setInCharge(!owner.peerRunning()); }));
    QObject::connect(&owner, &Ownership::quitRequested, &app, &QCoreApplication::quit);
    qInfo("The keeper is running");
    // Started at login, or just now: every camera there is counts as returned.
    keeper.everyCameraReturned();
    int status = app.exec();
    qInfo("The keeper ends");
    return status;
}
