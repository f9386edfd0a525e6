/*
 * Holds what the program knows of the camera in use (status, controls, messages) and keeps it in
 * step with the device through link_. A read either looks at the attached cameras and then lists
 * the current one's controls, or goes straight to the listing; one read runs at a time. Changes go
 * out as commands through the link, many of them shown here before they are written. Once the link
 * has drained, another read replaces the held values with what the camera reports.
 */
#include "Camera.h"

#include "CameraChoice.h"
#include "Presets.h"
#include "SettingsKeys.h"
#include "ToolFailures.h"
#include "ToolOutput.h"

Camera::Camera(QObject* parent) : Camera(Tools::resolve(), parent) {}

Camera::Camera(Tools tools, QObject* parent) : QObject(parent), link_(std::move(tools)) {
    // chosen_ is the remembered choice, current_ the camera in use. takeCameras() weighs one
    // against the other once the cameras are known, so nothing is switched to here.
    chosen_ = keys::read(keys::CAMERA);
    connect(&message_, &Message::changed, this, &Camera::messageChanged);
    connect(&link_, &CameraLink::restoring, this, &Camera::setControlValue);
    connect(&link_, &CameraLink::written, this, [this](const QString& key) {
        if (commands::appliesPreset(key)) show(tr("Applied %1").arg(applying_), Tone::confirmation);
    });
    connect(&link_, &CameraLink::writeFailed, this, &Camera::showFailure);
    connect(&link_, &CameraLink::drained, this, [this] { readAgain(); });
    connect(&link_.restore(), &KeptRestore::notice, this,
            [this](const QString& text, bool confirmation) {
                show(text, confirmation ? Tone::confirmation : Tone::problem);
            });
}

void Camera::setStatus(const Status& status) {
    if (status_ == status) return;
    status_ = status;
    emit statusChanged();
}

void Camera::refresh(std::function<void()> done) {
    read(true, std::move(done));
}

void Camera::readAgain(std::function<void()> done) {
    // The look is skipped only while connected and within camerasMaxAge_ of the last look that
    // listed cameras. The timer is not valid before the first such look, so until then each call
    // looks.
    bool look = status_.kind != Status::connected || !camerasLooked_.isValid() ||
                camerasLooked_.hasExpired(camerasMaxAge_);
    read(look, std::move(done));
}

void Camera::read(bool look, std::function<void()> done) {
    if (refreshing_) {
        // What was asked to look (a device event, the user) looks once this
        // read is over, unless its own look is still to come.
        lookAfter_ = lookAfter_ || (look && !lookPending_);
        // A caller that comes during a read is answered at once, before that read has ended: its
        // done() does not mean that the values are fresh.
        if (done) done();
        return;
    }
    refreshing_ = true;
    emit refreshing();
    done = [this, done = std::move(done)] {
        // Cleared before done() and refreshed(), so that either may start a read without being
        // turned away. However many requests set lookAfter_ meanwhile, they share one further
        // look.
        refreshing_ = false;
        if (done) done();
        emit refreshed();
        if (std::exchange(lookAfter_, false)) refresh();
    };
    if (look)
        lookThenList(std::move(done));
    else
        readListing(false, std::move(done));
}

void Camera::lookThenList(std::function<void()> done) {
    lookPending_ = true;
    link_.look(this, [this, done = std::move(done)](const CameraLink::Look& look) mutable {
        lookPending_ = false;
        // A tool that lists no cameras (an older one) still lists the
        // controls of the one it finds.
        if (look.cameras) {
            camerasLooked_.start();
            takeCameras(*look.cameras);
            // This has to follow takeCameras(), which may change current_ and, through switchTo(),
            // clear arrived_: set earlier, the flag could be lost or belong to the previous
            // camera.
            if (look.arrived.contains(current_)) arrived_ = true;  // its kept values go back
            std::optional<CameraInfo> current = currentCameraInfo();
            // Nothing is asked of a camera that cannot be used, and no other
            // camera stands in for it.
            if (!current || !current->error.isEmpty()) {
                if (!current) {
                    failListing({.code = failures::Code::no_vuxa,
                                 .text = QString::fromStdString(
                                     failures::sentence(failures::Code::no_vuxa, {}))});
                } else {
                    // failListing() ends a restore by itself; this branch does not pass through
                    // it, so the restore is ended here.
                    link_.restore().abort();
                    setStatus({Status::unusable, current->error});
                }
                done();
                return;
            }
        }
        readListing(true, std::move(done));
    });
}

// `looked` keeps a failure from going round in circles: a listing that fails without a look goes
// to lookThenList(), which lists again with true, and a second failure is then reported.
void Camera::readListing(bool looked, std::function<void()> done) {
    auto take = [this](const Controls& controls) {
        // The exchange stands first so that the flag is cleared even when the status alone would
        // decide. The status is read here because it becomes connected a few lines below. The
        // result tells the link whether the camera is newly back.
        bool cameBack = std::exchange(arrived_, false) || status_.kind != Status::connected;
        controls_ = controls;
        emit controlsChanged();
        setStatus({Status::connected, QString()});
        return cameBack;
    };
    link_.intake(
        this, take,
        [this, looked, done = std::move(done)](const CameraLink::Listing& listing) mutable {
            switch (listing.fate) {
                // done() below still runs; the wrapper made in read() then sees lookAfter_ and
                // starts the new read.
                case CameraLink::Listing::otherCamera:
                    lookAfter_ = true;  // the camera changed meanwhile: read the new one
                    break;
                case CameraLink::Listing::garbled:
                    show(tr("Couldn't read the camera's settings"));
                    break;
                case CameraLink::Listing::failed:
                    // Gone, or another in its place: the cameras say which.
                    if (!looked) return lookThenList(std::move(done));
                    failListing(listing.result.failure(), listing.result.broken);
                    break;
                case CameraLink::Listing::taken:
                case CameraLink::Listing::stale:
                    break;
            }
            done();
        });
}

// The order of the tests matters: a broken tool comes first, then a camera that is silent, and
// only what remains counts as unplugged, with a stock text when the tool gave neither code nor
// words.
void Camera::failListing(const ToolFailure& failure, bool toolBroken) {
    link_.restore().abort();
    if (!failure.code) qInfo("vuxactl: %s", qUtf8Printable(failure.text));
    // A tool that cannot run says nothing of the camera.
    if (toolBroken)
        setStatus({Status::toolFailed, failure.text});
    else if (failure.isSilent())
        setStatus({Status::notAnswering, failureMessage(failure), failure.code});
    else if (failure.text.isEmpty() && !failure.code)
        setStatus(Status::makeUnplugged(tr("vuxactl failed")));
    else
        setStatus({Status::unplugged, failureMessage(failure), failure.code});
}

std::optional<CameraInfo> Camera::currentCameraInfo() const {
    for (const CameraInfo& camera : cameras_)
        if (camera.id == current_) return camera;
    return std::nullopt;
}

void Camera::chooseCamera(const QString& id) {
    // The choice is stored even when that camera is already in use, since current_ may have come
    // from takeCameras() and not from a choice made here.
    if (chosen_ != id) {
        chosen_ = id;
        keys::write(keys::CAMERA, id);
    }
    if (id == current_) return;
    switchTo(id);
    emit camerasChanged();
    refresh();
}

void Camera::takeCameras(const QList<CameraInfo>& cameras) {
    CameraPick pick = pickCamera(cameras, chosen_, current_);
    if (pick.remember) {
        chosen_ = pick.next;
        keys::write(keys::CAMERA, pick.next);
    }
    // Compared before cameras_ and current_ are overwritten, and signalled last, so that listeners
    // find the new list and the new camera together.
    bool changed = cameras != cameras_ || pick.next != current_;
    cameras_ = cameras;
    if (pick.next != current_) switchTo(pick.next);
    if (changed) emit camerasChanged();
}

// Nothing of one camera reaches another: its listing, what the user touched
// and a restore under way all stay behind.
void Camera::switchTo(const QString& id) {
    current_ = id;
    arrived_ = false;
    link_.setCamera(id);
}

void Camera::noteGone(const QStringList& ports) {
    link_.noteGone(ports);
}

// A write that failed: in the reader's words, and, for a bug report, in
// the tool's own (its status, say) in the log.
void Camera::showFailure(const QString& key, const ToolFailure& failure) {
    qInfo("vuxactl: %s", qUtf8Printable(failure.text));
    // A failed preset is named by applying_. Where failureClause() has words for the cause they
    // follow a colon; otherwise the whole message stands as a sentence of its own.
    if (!commands::appliesPreset(key) || !failure.code) return show(failureMessage(failure));
    if (std::optional<QString> why = failureClause(failure))
        return show(tr("%1 was not fully applied: %2").arg(applying_, *why));
    show(tr("%1 was not fully applied. %2").arg(applying_, failureMessage(failure)));
}

void Camera::show(const QString& text, Tone tone) {
    message_.show(text, tone);
}

void Camera::dismissMessage() {
    message_.dismiss();
}

void Camera::send(const Command& command) {
    link_.send(command);
}

void Camera::follow(const Controls& changed) {
    // While writes are going out, the held values may be ahead of the camera's, and a change
    // reported from outside could put an older value back. The read after the drain catches up.
    if (!link_.isIdle() || status_.kind != Status::connected) return;
    // One change of several controls (a mode and what it locks) as one.
    bool any = false;
    for (auto next = changed.begin(); next != changed.end(); ++next) {
        auto it = controls_.find(next.key());
        // Controls not in the last listing are passed over, never added.
        if (it == controls_.end() || *it == next.value()) continue;
        *it = next.value();
        any = true;
    }
    if (any) emit controlsChanged();
}

void Camera::setControlValue(const QString& name, const Value& value) {
    auto it = controls_.find(name);
    if (it == controls_.end()) return;
    it->value = value;
    emit controlsChanged();
}

// The value shows at once, ahead of its write. A name not in the listing changes nothing here, yet
// its command is still sent.
void Camera::set(const QString& name, const Value& value) {
    setControlValue(name, value);
    send(commands::set(name, value));
}

// Replaces one half of a pair and writes both: with 3 and 7 held, index 1 and 9 send 3 and 9. An
// index other than 0 or 1 sends the pair unchanged, and a control that holds no pair gets `to` as
// a plain number.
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

// No value is changed here, unlike in set(): what a reset leads to is learnt from the read after
// the drain.
void Camera::reset(const QStringList& names) {
    for (const QString& name : names) send(commands::reset(name));
}

void Camera::moveLens(qint64 to) {
    setControlValue(QStringLiteral("lens"), Value::number(to));
    send(commands::moveLens(to));
}

void Camera::setAutofocus(bool on) {
    setControlValue(QStringLiteral("focus-auto"), Value::boolean(on));
    send(commands::autofocus(on));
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

// Empty unless both bounds are integers and the lower is truly below the upper, so callers can
// divide by the span; bounds of 5 and 5 give no range.
std::optional<std::pair<double, double>> Camera::range(const QString& name, int index) const {
    auto it = controls_.constFind(name);
    if (it == controls_.constEnd()) return std::nullopt;
    std::optional<qint64> lo = integerAt(it->min, index), hi = integerAt(it->max, index);
    if (!lo || !hi || *lo >= *hi) return std::nullopt;
    return std::pair{static_cast<double>(*lo), static_cast<double>(*hi)};
}

// boolean() gives an empty optional when the control is not listed, and that also differs from
// false: unknown autofocus is passed on as true, like autofocus that is on.
void Camera::apply(const Preset& preset) {
    applying_ = preset.name;  // quick applies send only the last
    // "mf" only when autofocus is known to be off.
    send(commands::apply(preset, boolean(QStringLiteral("focus-auto")) != false));
}

void Camera::overwritePreset(const Preset& preset) {
    send(commands::saveOver(preset));
}

void Camera::savePreset(const QString& entered) {
    // A name that presetName() turns down sends nothing, and no message is shown from here.
    if (std::optional<QString> name = presetName(entered)) send(commands::save(*name));
}
