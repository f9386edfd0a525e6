// vuxa-keeper: the background keeper, as `VuxaControl --background` starts
// it. No window and no display connection; it ends when a window asks it to
// (the user switched keeping off) or on SIGTERM, SIGINT or SIGHUP.
#include <QCoreApplication>

#include "Keeper.h"
#include "platform/DeviceEvents.h"
#include "platform/OutsideFiles.h"
#include "platform/Ownership.h"
#include "platform/QuitSignals.h"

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
    QObject::connect(&events, &DeviceEvents::devicesChanged, &keeper, &Keeper::devicesChanged);
    QObject::connect(&events, &DeviceEvents::woke, &keeper, &Keeper::everyCameraReturned);
    QObject::connect(&owner, &Ownership::peerChanged, &keeper,
                     [&] { keeper.setInCharge(!owner.peerRunning()); });
    QObject::connect(&owner, &Ownership::quitRequested, &app, &QCoreApplication::quit);
    qInfo("The keeper is running");
    // Started at login, or just now: every camera there is counts as returned.
    keeper.everyCameraReturned();
    int status = app.exec();
    qInfo("The keeper ends");
    return status;
}
