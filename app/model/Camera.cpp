#include "Camera.h"

#include <cstring>

Camera::Camera(QObject* parent) : Camera(Tools::resolve(), parent) {}

Camera::Camera(Tools tools, QObject* parent) : QObject(parent), runner_(std::move(tools)) {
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
    loadPresets();
    runner_.run(Tool::vuxactl, {QStringLiteral("--json")}, this,
                [this, done = std::move(done)](const Runner::Output& result) {
                    if (result.ok) {
                        std::optional<Controls> listing = decodeListing(result.out.toUtf8());
                        if (!listing) {
                            show(QStringLiteral("Couldn't read the camera's settings"));
                        } else if (draining_.isEmpty()) {
                            // A listing read while writes went out is stale: dropped.
                            Status::Kind was = status_.kind;
                            Controls previous = std::exchange(listed_, *listing);
                            controls_ = std::move(*listing);
                            emit controlsChanged();
                            setStatus({Status::connected, QString()});
                            afterListing(previous, was);
                        }
                    } else {
                        abortRestore();
                        QString why = withoutPrefixes(result.err, {"vuxactl: "});
                        setStatus(Status::makeUnplugged(
                            result.err.isEmpty() ? QStringLiteral("vuxactl failed") : why));
                    }
                    refreshing_ = false;
                    if (done) done();
                });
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
    pending_.insert(key, {tool, arguments});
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

// A number, or the pair element that `index` picks (non-zero: the second).
static std::optional<qint64> integerAt(const std::optional<Value>& value, int index) {
    if (!value) return std::nullopt;
    if (auto n = value->asNumber()) return n;
    if (auto p = value->asPair()) return index != 0 ? p->second : p->first;
    return std::nullopt;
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
