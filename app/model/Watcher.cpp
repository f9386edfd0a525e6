#include "Watcher.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <signal.h>
#include <sys/prctl.h>

#include "Camera.h"
#include "ToolOutput.h"

// What one line of the watch may hold (a control's entry is under 200 bytes),
// and what it may say on standard error: a tool past either is ended.
constexpr qsizetype LINE_LIMIT = 64 * 1024;
constexpr qsizetype ERROR_LIMIT = 16 * 1024;
// A watch that ends is started again after a pause that doubles each time,
// from half a second to half a minute; one that ran a while starts afresh.
constexpr int FIRST_PAUSE_MS = 500;
constexpr int LONGEST_PAUSE_MS = 30000;
constexpr int RAN_A_WHILE_MS = 10000;

Watcher::Watcher(Camera& camera, QObject* parent) : QObject(parent), camera_(camera) {
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &Watcher::update);
    connect(&camera_, &Camera::statusChanged, this, &Watcher::update);
    connect(&camera_, &Camera::camerasChanged, this, &Watcher::update);
}

Watcher::~Watcher() {
    // The running watch, and any still ending.
    for (QProcess* process : findChildren<QProcess*>()) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
    }
}

void Watcher::setShown(bool shown) {
    shown_ = shown;
    update();
}

void Watcher::update() {
    bool wanted = shown_ && camera_.status().kind == Camera::Status::connected;
    // Another camera is another watch, and one that could not watch may now.
    if (process_ && (!wanted || watching_ != camera_.currentCamera())) end();
    if (watching_ != camera_.currentCamera()) unable_ = false;
    if (!wanted || process_ || unable_ || retry_.isActive()) return;
    begin();
}

void Watcher::begin() {
    process_ = new QProcess(this);
    watching_ = camera_.currentCamera();
    process_->setProcessEnvironment(camera_.runner().environment(watching_));
    // It waits for good: it ends with the window, however the window ends.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    connect(process_, &QProcess::readyReadStandardOutput, this, &Watcher::readLines);
    connect(process_, &QProcess::readyReadStandardError, this, [this] {
        errors_ += process_->readAllStandardError();
        if (errors_.size() > ERROR_LIMIT) process_->kill();
    });
    connect(process_, &QProcess::finished, this, &Watcher::ended);
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) ended();
    });
    partial_.clear();
    errors_.clear();
    ran_.start();
    process_->start(camera_.runner().tools().vuxactl,
                    {QStringLiteral("watch"), QStringLiteral("--json")});
    emit runningChanged();
}

void Watcher::end() {
    if (!process_) return;
    QProcess* process = std::exchange(process_, nullptr);
    process->disconnect(this);
    // It ends at once on SIGTERM; one that does not is killed, off the
    // window's way.
    if (process->state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
        QTimer::singleShot(2000, process, [process] { process->kill(); });
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
    } else {
        process->deleteLater();
    }
    emit runningChanged();
}

void Watcher::readLines() {
    partial_ += process_->readAllStandardOutput();
    // What arrived together (the tool writes one change's rows at once) is
    // applied together.
    Controls changed;
    qsizetype start = 0;
    for (qsizetype newline; (newline = partial_.indexOf('\n', start)) >= 0; start = newline + 1) {
        QJsonObject entry = QJsonDocument::fromJson(partial_.mid(start, newline - start)).object();
        QString name = entry.value(QLatin1String("name")).toString();
        if (std::optional<Control> control = decodeControl(entry); control && !name.isEmpty())
            changed.insert(name, *control);
    }
    partial_.remove(0, start);
    if (!changed.isEmpty()) camera_.follow(changed);
    if (partial_.size() > LINE_LIMIT) process_->kill();
}

void Watcher::ended() {
    if (!process_) return;
    ToolFailure failure = Runner::Output{false, {}, QString::fromUtf8(errors_)}.failure();
    bool ranAWhile = ran_.elapsed() >= RAN_A_WHILE_MS;
    QProcess* process = std::exchange(process_, nullptr);
    process->deleteLater();
    emit runningChanged();
    if (failure.is(failures::Code::cannot_watch)) {
        unable_ = true;  // the poll alone, then
        qInfo("vuxactl: %s", qUtf8Printable(failure.text));
        return;
    }
    // The camera went: the model finds out now, not at the next poll.
    if (failure.isAway()) camera_.refresh();
    backoff_ = ranAWhile || backoff_ == 0 ? FIRST_PAUSE_MS : qMin(backoff_ * 2, LONGEST_PAUSE_MS);
    retry_.start(backoff_);
}
