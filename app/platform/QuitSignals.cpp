#include "QuitSignals.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

int pipeEnds[2] = {-1, -1};
const int SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
unsigned limit = QuitSignals::LIMIT_SECONDS;
volatile sig_atomic_t quitting = 0;
// Written before any signal is caught: the alarm's handler may only write.
char overdue[160];
size_t overdueLength = 0;

void wake(int) {
    int saved = errno;
    // Armed here, not in the event loop: the limit holds even when the loop
    // never gets to the quit.
    if (!quitting) {
        quitting = 1;
        alarm(limit);
    }
    char byte = 1;
    (void)!write(pipeEnds[1], &byte, 1);
    errno = saved;
}

void endOverdue(int) {
    (void)!write(STDERR_FILENO, overdue, overdueLength);
    _exit(1);
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> quit, QObject* parent, int limitSeconds)
    : QObject(parent), quit_(std::move(quit)) {
    limit = static_cast<unsigned>(std::max(1, limitSeconds));
    quitting = 0;
    int length = snprintf(overdue, sizeof overdue,
                          "%s: quitting took longer than %u s; ended without finishing\n",
                          program_invocation_short_name, limit);
    overdueLength = length > 0 ? std::min(size_t(length), sizeof overdue - 1) : 0;
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0) {
        qWarning("Cannot catch the session's quit signals: %s", strerror(errno));
        return;
    }
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (read(pipeEnds[0], bytes, sizeof bytes) > 0) {
        }
        quit_();
    });
    struct sigaction action = {};
    action.sa_handler = wake;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : SIGNALS) sigaction(signal, &action, nullptr);
    struct sigaction alarmed = {};
    alarmed.sa_handler = endOverdue;
    sigemptyset(&alarmed.sa_mask);
    sigaction(SIGALRM, &alarmed, nullptr);
}

QuitSignals::~QuitSignals() {
    if (!notifier_) return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    for (int signal : SIGNALS) sigaction(signal, &action, nullptr);
    // A quit under way keeps its limit, and the alarm's handler, up to the
    // process's very end: what follows (Qt's and GStreamer's own teardown)
    // is part of it.
    delete notifier_;
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}
