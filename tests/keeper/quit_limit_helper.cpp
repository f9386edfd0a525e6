// A process whose quit, once a signal asks for it, either finishes at once
// ("quick") or never gets anywhere ("stuck", as a quit held by a device that
// no longer answers); it says "ready" once the signals are caught.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "platform/QuitSignals.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bool stuck = argc > 1 && !strcmp(argv[1], "stuck");
    QuitSignals quitting(
        [stuck] {
            if (!stuck) return QCoreApplication::quit();
            for (;;) pause();
        },
        nullptr, 1);
    puts("ready");
    fflush(stdout);
    return app.exec();
}
