#include "Runner.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <string_view>

#include <signal.h>
#include <unistd.h>

#include "ToolOutput.h"

// After the watchdog asks a child to terminate, how long it gets before it is
// killed, and how long after that before the runner gives up waiting and
// moves on (a child stuck in the kernel, or whatever else keeps it alive).
constexpr int GRACE_MS = 2000;
// What a run may print: a listing is a few kilobytes, the preset script's
// report less. A child past this is ended, its output dropped: one that
// prints without end would otherwise take the window's memory with it.
constexpr qint64 OUTPUT_LIMIT = qint64(16) << 20;
constexpr qint64 ERROR_LIMIT = qint64(1) << 20;

QString Runner::Output::reason() const {
    static constexpr std::string_view PREFIXES[] = {"vuxactl: ", "ERROR: "};
    QStringList lines = err.split(QLatin1Char('\n'));
    // Where a line begins only: the same text elsewhere (inside a path, say) stays.
    for (QString& line : lines)
        for (bool again = true; again;) {
            again = false;
            for (std::string_view prefix : PREFIXES)
                if (line.startsWith(QLatin1String(prefix))) {
                    line.remove(0, qsizetype(prefix.size()));
                    again = true;
                }
        }
    return lines.join(QLatin1Char('\n'));
}

ToolFailure Runner::Output::failure() const {
    ToolFailure failure = decodeFailure(reason());
    if (stopped && !failure.code) failure.code = failures::Code::not_answering;
    return failure;
}

Runner::Runner(Tools tools, QObject* parent) : QObject(parent), tools_(std::move(tools)) {
    watchdog_.setSingleShot(true);
    watchdog_.setTimerType(Qt::PreciseTimer);
    connect(&watchdog_, &QTimer::timeout, this, &Runner::onWatchdog);
}

Runner::~Runner() {
    // A quit must not leave the preset script's own children at the camera,
    // or its lock held: every group still running (the current child's, and
    // those the watchdog gave up waiting for) is asked to end, so that the
    // script can clean up, then killed.
    // No callback may reach an owner that is being destroyed around us.
    queue_.clear();
    QList<QProcess*> running = findChildren<QProcess*>();
    for (QProcess* p : running) {
        p->disconnect();
        if (p->processId() > 0) ::kill(-static_cast<pid_t>(p->processId()), SIGTERM);
    }
    for (QProcess* p : running) {
        qint64 pid = p->processId();
        if (pid <= 0) continue;
        p->waitForFinished(GRACE_MS / 2);
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    }
}

void Runner::run(Tool tool, const QStringList& arguments, QObject* context, Callback done) {
    run(tool, arguments, QString(), context, std::move(done));
}

QProcessEnvironment Runner::environment(const QString& camera) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VUXACTL"), tools_.vuxactl);
    env.insert(QStringLiteral("VUXA_PRESETS"), tools_.presets);
    // Each failure by its code as well, so that nothing reads the sentence.
    env.insert(QStringLiteral("VUXA_FAILURE_JSON"), QStringLiteral("1"));
    if (camera.isEmpty())
        env.remove(QStringLiteral("VUXA_CAMERA"));
    else
        env.insert(QStringLiteral("VUXA_CAMERA"), camera);
    return env;
}

void Runner::run(Tool tool, const QStringList& arguments, const QString& camera, QObject* context,
                 Callback done) {
    QProcessEnvironment env = environment(camera);
    queue_.enqueue({tool == Tool::vuxactl ? tools_.vuxactl : tools_.script, arguments, env, context,
                    std::move(done)});
    // Started from the event loop, so `done` never runs inside the caller.
    if (!current_) QTimer::singleShot(0, this, &Runner::startNext);
}

static QString decoded(const QByteArray& bytes) {
    // Invalid sequences become replacement characters, never an error.
    QStringDecoder utf8(QStringDecoder::Utf8);
    return QString(utf8(bytes)).trimmed();
}

void Runner::startNext() {
    if (current_ || queue_.isEmpty()) return;
    job_ = queue_.dequeue();
    stage_ = Stage::running;
    auto* process = new QProcess(this);
    current_ = process;
    process->setProgram(job_.program);
    process->setArguments(job_.arguments);
    process->setProcessEnvironment(job_.environment);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    // A group of its own, so the watchdog ends the script's children with it.
    process->setChildProcessModifier([] { ::setpgid(0, 0); });

    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart || process != current_) return;
        finish({false, QString(),
                QStringLiteral("Couldn't run ") + job_.program + QStringLiteral(": ") +
                    process->errorString(),
                false, true});
    });
    out_.clear();
    err_.clear();
    auto gather = [this, process] {
        if (process != current_) return;
        out_ += process->readAllStandardOutput();
        err_ += process->readAllStandardError();
        if (out_.size() <= OUTPUT_LIMIT && err_.size() <= ERROR_LIMIT) return;
        signalGroup(SIGKILL);
        qint64 limit = out_.size() > OUTPUT_LIMIT ? OUTPUT_LIMIT : ERROR_LIMIT;
        out_.clear();
        err_.clear();
        finish({false, QString(),
                tr("%1 printed more than %2 MB and was stopped")
                    .arg(QFileInfo(job_.program).fileName())
                    .arg(limit >> 20),
                false});
    };
    connect(process, &QProcess::readyReadStandardOutput, this, gather);
    connect(process, &QProcess::readyReadStandardError, this, gather);
    connect(process, &QProcess::finished, this,
            [this, process, gather](int code, QProcess::ExitStatus status) {
                if (process != current_) return;
                gather();
                if (process != current_) return;
                bool crashed = status == QProcess::CrashExit && stage_ == Stage::running;
                QString err = decoded(err_);
                if (crashed && err.isEmpty())
                    err = tr("%1 crashed").arg(QFileInfo(job_.program).fileName());
                finish({status == QProcess::NormalExit && code == 0, decoded(out_), err,
                        stage_ != Stage::running, crashed});
            });
    process->start();
    if (current_ == process) watchdog_.start(watchdogMs_);
}

void Runner::signalGroup(int signal) {
    qint64 pid = current_->processId();
    if (pid > 0) ::kill(-static_cast<pid_t>(pid), signal);
}

void Runner::onWatchdog() {
    if (!current_) return;
    if (stage_ == Stage::running) {
        stage_ = Stage::terminating;
        signalGroup(SIGTERM);
        watchdog_.start(GRACE_MS);
    } else if (stage_ == Stage::terminating) {
        stage_ = Stage::killed;
        signalGroup(SIGKILL);
        watchdog_.start(GRACE_MS);
    } else {
        // Still not reaped: deliver what arrived and let the queue move on.
        finish({false, decoded(out_ + current_->readAllStandardOutput()),
                decoded(err_ + current_->readAllStandardError()), true});
    }
}

void Runner::finish(const Output& output) {
    watchdog_.stop();
    QProcess* process = current_;
    current_ = nullptr;
    process->disconnect(this);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
    } else {
        // Reap it whenever it does end; until then it must not hold the queue.
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
    }
    Job job = std::move(job_);
    job_ = {};
    if (job.context && job.done) job.done(output);
    startNext();
}
