// The background keeper woken by the kernel: a camera emulated at the
// kernel's interfaces is unplugged, reset and plugged back; printed is the
// time from the plug event to the last value written back, then the
// keeper's CPU time and memory over a stretch with nothing happening.
//   keeper_bench KERNEL_CAMERA APP [IDLE_SECONDS]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "KeptSettings.h"
#include "sim_state.h"

namespace {

// Nanoseconds on the monotonic clock, which processes on one machine share, so a plug time
// reported by another process can be subtracted from it.
qint64 now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Counts writes to camera A1 only. A trace that cannot be opened yet counts as none, so callers
// can poll before it exists.
int writesTo(const QString& trace) {
    QFile file(trace);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return int(file.readAll().count("[A1] SET_CUR"));
}

// /proc/PID/stat's user and system time, the process's own and its waited-for
// children's, in seconds.
std::pair<double, double> cpu(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return {-1, -1};
    // The process name sits in parentheses and may itself hold spaces or brackets, so fields are
    // split only after the last closing one.
    QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
    double tick = double(sysconf(_SC_CLK_TCK));
    // After the name: state is field 3, so utime (14) is index 11 here.
    return {(fields[11].toDouble() + fields[12].toDouble()) / tick,
            (fields[13].toDouble() + fields[14].toDouble()) / tick};
}

QByteArray status(pid_t pid, const QByteArray& key) {
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The colon makes the key match whole, and simplified() reduces the padding to single spaces,
    // leaving a number and its unit.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(key + ':')) return line.mid(key.size() + 1).simplified();
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        fprintf(stderr, "usage: keeper_bench KERNEL_CAMERA APP [IDLE_SECONDS]\n");
        return 2;
    }
    int idleSeconds = argc > 3 ? atoi(argv[3]) : 60;
    QTemporaryDir dir;
    QString state = dir.filePath("camera.json"), trace = dir.filePath("trace.txt"),
            control = dir.filePath("control"), pidFile = dir.filePath("pid");
    QDir(dir.path()).mkpath("run");
    QFile::setPermissions(dir.filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Set before the kept values are stored and before the child's environment is copied, so that
    // this process and the keeper use the same temporary settings.
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    QCoreApplication::setOrganizationName("Pellworth");
    QCoreApplication::setApplicationName("Vuxa Control");

    // Camera A1 with seven kept values; a second camera with none.
    sim::json a = sim::default_state(), b = a;
    // b was copied before this, so it keeps the default serial and the two cameras stay distinct.
    a["serial"] = "A1";
    std::string error;
    if (!sim::save_state(state.toStdString(), sim::json{{"cameras", {a, b}}}, error)) return 1;
    // These must be stored before the keeper starts, since its first restore reads them. Their
    // number, seven, is the count of writes awaited at start and after each replug.
    KeptSettings("A1").remember({{"focus-auto", Value::boolean(false)},
                                 {"focus", Value::number(300)},
                                 {"exposure-mode", Value::mode("manual")},
                                 {"exposure", Value::number(500)},
                                 {"brightness", Value::number(10)},
                                 {"pantilt", Value::pair(3600, -7200)},
                                 {"gain", Value::number(40)}});
    mkfifo(control.toLocal8Bit().constData(), 0600);

    QProcess keeper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited choice of simulator or backend could steer the keeper away from the emulated
    // kernel device.
    env.remove("VUXA_SIMULATOR");
    env.remove("VUXA_BACKEND");
    env.insert("XDG_RUNTIME_DIR", dir.filePath("run"));
    keeper.setProcessEnvironment(env);
    keeper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // After the -c script, sh takes the app's path as $0 and the pid file as $1. The shell records
    // its own pid and then execs the app, which keeps that pid; QProcess itself knows only the pid
    // of the kernel camera program.
    keeper.start(argv[1],
                 {state, "--usbfs-busy", "--trace", trace, "--control", control, "--", "sh", "-c",
                  "echo $$ > \"$1\"; exec \"$0\" --background", argv[2], pidFile});
    // Checks about once a millisecond without running the event loop. The time spent in done()
    // comes on top of ms, and a last check after the loop decides the result.
    auto waitFor = [](const std::function<bool()>& done, int ms) {
        for (int i = 0; i < ms && !done(); i++) QThread::msleep(1);
        return done();
    };
    // The restore at login, then the keeper sleeps.
    if (!waitFor([&] { return writesTo(trace) >= 7; }, 20000)) {
        fprintf(stderr, "keeper_bench: nothing restored at start\n");
        return 1;
    }
    pid_t pid = 0;
    if (QFile f(pidFile); f.open(QIODevice::ReadOnly)) pid = f.readAll().trimmed().toInt();
    QThread::msleep(1000);

    int done = 0;
    // Sends one command and waits for its acknowledgement, returning the last word of the newest
    // line as a number. The count of commands runs across all rounds because the acknowledgements
    // accumulate: the plug of the second round is the fourth command and waits for four lines.
    // Opening the FIFO for writing blocks until the other end has it open for reading.
    auto send = [&](const QByteArray& line) -> qint64 {
        QFile fifo(control);
        if (!fifo.open(QIODevice::WriteOnly)) return -1;
        fifo.write(line + '\n');
        fifo.close();
        ++done;
        QByteArray last;
        waitFor(
            [&] {
                QFile acks(control + ".done");
                if (!acks.open(QIODevice::ReadOnly)) return false;
                QList<QByteArray> lines = acks.readAll().trimmed().split('\n');
                last = lines.last();
                return int(lines.size()) >= done;
            },
            10000);
        return last.split(' ').last().toLongLong();
    };
    std::vector<double> restores;
    for (int round = 0; round < 10; round++) {
        send("unplug 0");
        // The reset happens while the camera is unplugged, like a power cut, so the keeper finds
        // defaults when it returns. Index 0 is A1, the first camera saved; the second is left as
        // it was.
        sim::json s = *sim::load_state(state.toStdString(), error);
        for (sim::json& c : s["cameras"][0]["controls"])
            if (c.contains("def")) c["cur"] = c["def"];
        sim::save_state(state.toStdString(), s, error);
        // Emptied before the plug, so that the seven writes counted next belong to this round and
        // not to the one before.
        QFile(trace).resize(0);
        qint64 plugged = send("plug 0");
        if (!waitFor([&] { return writesTo(trace) >= 7; }, 20000)) {
            fprintf(stderr, "keeper_bench: round %d restored %d of 7\n", round, writesTo(trace));
            return 1;
        }
        // Nanoseconds become milliseconds, so 250,000,000 gives 250. The figure includes the
        // polling delay of waitFor.
        restores.push_back((now() - plugged) / 1e6);
        QThread::msleep(1500);  // its read-back and the end of the restore
    }
    // Sorting puts the fastest first and the slowest last. With ten rounds the median printed is
    // index 5, the upper of the two middle values.
    std::sort(restores.begin(), restores.end());

    // Sampled after the last round's pause, and only the differences are printed, so the CPU time
    // of the restores is not charged to the idle stretch. The peak memory, in contrast, covers the
    // keeper's whole life.
    auto [before, childrenBefore] = cpu(pid);
    QThread::msleep(unsigned(idleSeconds) * 1000);
    auto [after, childrenAfter] = cpu(pid);
    QByteArray rss = status(pid, "VmRSS"), peak = status(pid, "VmHWM");

    printf("plug event to last value written, 7 values, 10 replugs (V4L2, emulated):\n");
    printf("  median %.0f ms, fastest %.0f ms, slowest %.0f ms\n", restores[restores.size() / 2],
           restores.front(), restores.back());
    printf("idle for %d s: keeper CPU %.2f s, its children's %.2f s\n", idleSeconds, after - before,
           childrenAfter - childrenBefore);
    printf("keeper memory: resident %s, peak %s\n", rss.constData(), peak.constData());
    // This signals the kernel camera program that was started here, not the keeper's own pid.
    keeper.terminate();
    keeper.waitForFinished();
    return 0;
}
