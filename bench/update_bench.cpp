// Peak memory while installing a large release: the download is streamed to
// disk and hashed on the way, so the peak must not follow the archive's size.
//
//   update_bench INSTALLED_BUNDLE PUBLIC_KEY_FILE TEAM
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "Updater.h"

// Drives one update check and install through Updater inside the Qt event loop, and reads the
// process's own peak memory from the kernel before and after. The install starts from the check's
// completion callback, and its own completion quits the loop, so the figures are printed only once
// the loop has ended. A failure text reaches main through the host's alert callback and decides
// both the first printed line and the exit status.
static long kbOf(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<int>(strlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        fprintf(stderr, "usage: update_bench INSTALLED_BUNDLE PUBLIC_KEY_FILE TEAM\n");
        return 2;
    }
    QFile key(QString::fromLocal8Bit(argv[2]));
    key.open(QIODevice::ReadOnly);
    Updater::Host host;
    host.bundle = QString::fromLocal8Bit(argv[1]);
    QString failure;
    // Nobody is there to close a dialog, so the text is kept and the alert dismissed at once.
    host.alert = [&](const QString&, const QString& text, std::function<void()> dismissed) {
        failure = text;
        dismissed();
    };
    host.quit = [] {};
    host.relaunchShell = QStringLiteral("/bin/true");
    Updater updater({QString::fromLocal8Bit(argv[3]), QStringLiteral("com.pellworth.vuxa-control"),
                     QString::fromUtf8(key.readAll())},
                    host);
    // The high-water mark does not fall when memory is freed, so the baseline has to be read
    // before the check.
    long before = kbOf("VmHWM:");
    updater.check(false, [&] {
        if (!updater.available()) {
            fprintf(stderr, "no release offered\n");
            app.exit(1);
            return;
        }
        updater.install([&] { app.quit(); });
    });
    app.exec();
    printf("installed:                 %s\n", failure.isEmpty() ? "yes" : qPrintable(failure));
    printf("peak resident before:      %.1f MB\n", before / 1024.0);
    printf("peak resident after:       %.1f MB\n", kbOf("VmHWM:") / 1024.0);
    return failure.isEmpty() ? 0 : 1;
}
