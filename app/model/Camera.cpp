#include "Camera.h"

#include <QScopeGuard>
#include <QSettings>
#include <cstring>

#include "CameraChoice.h"
#include "messages.h"

Camera::Camera(QObject* parent) : Camera(Tools::resolve(), parent) {}

// The tool's message for no camera, as the header knows it.
// The user's choice of camera among several.
constexpr char CAMERA_KEY[] = "camera";

Camera::Camera(Tools tools, QObject* parent) : QObject(parent), runner_(std::move(tools)) {
    chosen_ = QSettings().value(QLatin1String(CAMERA_KEY)).toString();
    messageTimer_.setSingleShot(true);
    messageTimer_.setTimerType(Qt::PreciseTimer);
    connect(&messageTimer_, &QTimer::timeout, this, [this] {
        message_.reset();
        emit messageChanged();
    });
    pollTimer_.setSingleShot(true);
    pollTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pollTimer_, &QTimer::timeout, this, [this] { pollCycle(pollGeneration_); });
}

// The tool's and the script's message prefixes, where a message begins; the
// same text elsewhere (inside a path, say) stays.
static QString withoutPrefixes(QString text, std::initializer_list<const char*> prefixes) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // "ERROR: vuxactl: ..." from the script loses both.
        for (bool again = true; again;) {
            again = false;
            for (const char* prefix : prefixes)
                if (line.startsWith(QLatin1String(prefix))) {
                    line.remove(0, qsizetype(strlen(prefix)));
                    again = true;
                }
        }
    }
    return lines.join(QLatin1Char('\n'));
}

void Camera::setStatus(const Status& status) {
    if (status_ == status) return;
    status_ = status;
    emit statusChanged();
}

void Camera::refresh(std::function<void()> done) {
    if (refreshing_) {
        if (done) done();
        return;
    }
    refreshing_ = true;
    if (readsPresets_) loadPresets();
    done = [this, done = std::move(done)] {
        if (done) done();
        emit refreshed();
    };
    runner_.run(Tool::vuxactl, {QStringLiteral("cameras"), QStringLiteral("--json")}, this,
                [this, done = std::move(done)](const Runner::Output& result) {
                    // A tool that lists no cameras (an older one) still lists
                    // the controls of the one it finds.
                    if (std::optional<QList<CameraInfo>> list =
                            result.ok ? decodeCameras(result.out.toUtf8()) : std::nullopt) {
                        takeCameras(*list);
                        std::optional<CameraInfo> current = currentCameraInfo();
                        // Nothing is asked of a camera that cannot be used,
                        // and no other camera stands in for it.
                        if (!current || !current->error.isEmpty()) {
                            if (!current) {
                                failListing({false,
                                             {},
                                             QLatin1String("vuxactl: ") +
                                                 QLatin1String(messages::NO_VUXA)});
                            } else {
                                abortRestore();
                                setStatus({Status::unusable, current->error});
                            }
                            refreshing_ = false;
                            done();
                            return;
                        }
                    }
                    readListing(cameraGeneration_, std::move(done));
                });
}

void Camera::readListing(quint64 generation, std::function<void()> done) {
    runner_.run(Tool::vuxactl, {QStringLiteral("--json")}, this,
                [this, generation, done = std::move(done)](const Runner::Output& result) {
                    if (generation != cameraGeneration_) {
                        // The camera changed meanwhile: read the new one.
                        refreshing_ = false;
                        QTimer::singleShot(0, this, [this] { refresh(); });
                        if (done) done();
                        return;
                    }
                    if (result.ok) {
                        std::optional<Controls> listing = decodeListing(result.out.toUtf8());
                        if (!listing) {
                            show(QStringLiteral("Couldn't read the camera's settings"));
                        } else if (draining_.isEmpty()) {
                            // A listing read while writes went out is stale: dropped.
                            Status::Kind was = status_.kind;
                            if (std::exchange(arrived_, false)) was = Status::connecting;
                            Controls previous = std::exchange(listed_, *listing);
                            controls_ = std::move(*listing);
                            emit controlsChanged();
                            setStatus({Status::connected, QString()});
                            afterListing(previous, was);
                        }
                    } else {
                        failListing(result);
                    }
                    refreshing_ = false;
                    if (done) done();
                });
}

void Camera::failListing(const Runner::Output& result) {
    abortRestore();
    QString why = withoutPrefixes(result.err, {"vuxactl: "});
    if (why.startsWith(QLatin1String(messages::NOT_ANSWERING)) ||
        why.startsWith(QLatin1String(messages::NOTHING_READ)))
        setStatus({Status::notAnswering, why});
    else
        setStatus(
            Status::makeUnplugged(result.err.isEmpty() ? QStringLiteral("vuxactl failed") : why));
}

std::optional<CameraInfo> Camera::currentCameraInfo() const {
    for (const CameraInfo& camera : cameras_)
        if (camera.id == current_) return camera;
    return std::nullopt;
}

void Camera::chooseCamera(const QString& id) {
    if (chosen_ != id) {
        chosen_ = id;
        QSettings().setValue(QLatin1String(CAMERA_KEY), id);
    }
    if (id == current_) return;
    switchTo(id);
    emit camerasChanged();
    refresh();
}

void Camera::pin(const QString& id) {
    pinned_ = true;
    chosen_ = id;
}

void Camera::takeCameras(const QList<CameraInfo>& cameras) {
    CameraPick pick = pickCamera(cameras_, cameras, chosen_, current_, pinned_);
    if (pick.remember) {
        chosen_ = pick.next;
        QSettings().setValue(QLatin1String(CAMERA_KEY), pick.next);
    }
    bool changed = cameras != cameras_ || pick.next != current_;
    cameras_ = cameras;
    if (pick.next != current_) switchTo(pick.next);
    if (pick.arrived) arrived_ = true;  // it connected: its kept values go back
    if (changed) emit camerasChanged();
}

// Nothing of one camera reaches another: its listing, what the user touched
// and a restore under way all stay behind.
void Camera::switchTo(const QString& id) {
    current_ = id;
    ++cameraGeneration_;
    runner_.setCamera(id);
    abortRestore();
    listed_.clear();
    touched_.clear();
    userWrote_ = false;
    userScript_ = false;
    arrived_ = false;
    retryRestore_ = false;
    restoreAttempts_ = 0;
    kept_ = KeptSettings(id);
}

void Camera::noteGone(const QStringList& ports) {
    if (std::optional<CameraInfo> info = currentCameraInfo(); info && ports.contains(info->port))
        arrived_ = true;
}

void Camera::poll() {
    polling_ = true;
    pollCycle(++pollGeneration_);
}

void Camera::cancelPoll() {
    polling_ = false;
    ++pollGeneration_;
    pollTimer_.stop();
}

void Camera::pollCycle(quint64 generation) {
    if (!polling_ || generation != pollGeneration_) return;
    auto sleep = [this, generation] {
        if (!polling_ || generation != pollGeneration_) return;
        pollTimer_.start(isActive_() ? timing_.pollActive : timing_.pollInactive);
    };
    // While writes go out, this cycle skips its read but keeps the rhythm.
    if (draining_.isEmpty())
        refresh(sleep);
    else
        sleep();
}

void Camera::show(const QString& text) {
    message_ = text;
    emit messageChanged();
    messageTimer_.start(timing_.message);  // a newer message gets the full time
}

void Camera::dismissMessage() {
    messageTimer_.stop();
    if (!message_) return;
    message_.reset();
    emit messageChanged();
}

void Camera::send(const QString& key, Tool tool, const QStringList& arguments) {
    noteWrite(key);
    pending_.insert(key, {tool, arguments, current_});
    if (draining_.contains(key)) return;
    draining_.insert(key);
    // Not before the current event is over, so calls within it collapse into one.
    QTimer::singleShot(0, this, [this, key] { sendLoop(key); });
}

void Camera::sendLoop(const QString& key) {
    auto next = pending_.find(key);
    if (next == pending_.end()) {
        draining_.remove(key);
        if (draining_.isEmpty()) refresh();
        return;
    }
    Command command = next.value();
    pending_.erase(next);
    // To the camera it was meant for, even when another is current by now.
    runner_.setCamera(command.camera);
    auto restoreCamera = qScopeGuard([this] { runner_.setCamera(current_); });
    runner_.run(command.tool, command.arguments, this, [this, key](const Runner::Output& result) {
        if (!result.ok) {
            QString why = withoutPrefixes(result.err, {"vuxactl: ", "ERROR: "});
            if (!noteFailure(key, why)) show(why);
        }
        restoreKeys_.remove(key);
        sendLoop(key);
    });
}

void Camera::setControlValue(const QString& name, const Value& value) {
    auto it = controls_.find(name);
    if (it == controls_.end()) return;
    it->value = value;
    emit controlsChanged();
}

void Camera::set(const QString& name, const Value& value) {
    setControlValue(name, value);
    send(name, Tool::vuxactl, QStringList{QStringLiteral("set"), name} + value.arguments());
}

void Camera::set(const QString& name, int index, qint64 to) {
    auto it = controls_.constFind(name);
    std::optional<std::pair<qint64, qint64>> pair;
    if (it != controls_.constEnd()) pair = it->value.asPair();
    if (!pair) return set(name, Value::number(to));
    auto [a, b] = *pair;
    if (index == 0) a = to;
    if (index == 1) b = to;
    set(name, Value::pair(a, b));
}

void Camera::reset(const QStringList& names) {
    for (const QString& name : names) send(name, Tool::vuxactl, {QStringLiteral("reset"), name});
}

void Camera::moveLens(qint64 to) {
    setControlValue(QStringLiteral("lens"), Value::number(to));
    send(QStringLiteral("lens"), Tool::script, {QStringLiteral("lens"), QString::number(to)});
}

void Camera::setAutofocus(bool on) {
    setControlValue(QStringLiteral("focus-auto"), Value::boolean(on));
    QString word = on ? QStringLiteral("af") : QStringLiteral("mf");
    send(QStringLiteral("script:") + word, Tool::script, {word});
}

std::optional<qint64> Camera::number(const QString& name, int index) const {
    auto it = controls_.constFind(name);
    return it == controls_.constEnd() ? std::nullopt : integerAt(it->value, index);
}

std::optional<bool> Camera::boolean(const QString& name) const {
    auto it = controls_.constFind(name);
    return it == controls_.constEnd() ? std::nullopt : it->value.asBool();
}

std::optional<QString> Camera::mode(const QString& name) const {
    auto it = controls_.constFind(name);
    return it == controls_.constEnd() ? std::nullopt : it->value.asMode();
}

std::optional<std::pair<double, double>> Camera::range(const QString& name, int index) const {
    auto it = controls_.constFind(name);
    if (it == controls_.constEnd()) return std::nullopt;
    std::optional<qint64> lo = integerAt(it->min, index), hi = integerAt(it->max, index);
    if (!lo || !hi || *lo >= *hi) return std::nullopt;
    return std::pair{static_cast<double>(*lo), static_cast<double>(*hi)};
}
