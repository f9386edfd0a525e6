#include "KeptRestore.h"

#include <algorithm>

#include "ControlTitles.h"
#include "ToolFailures.h"
#include "locks.h"

namespace {

// The automatic modes, and the values they hold, in the order they go back.
const QStringList MODES = [] {
    QStringList gates;
    for (const locks::Lock& lock : locks::LOCKS)
        if (!gates.contains(QLatin1String(lock.gate))) gates << QLatin1String(lock.gate);
    return gates;
}();
const QStringList LOCKED_BY_MODES = [] {
    QStringList held;
    for (const locks::Lock& lock : locks::LOCKS) held << QLatin1String(lock.control);
    return held;
}();

bool sameKind(const Value& a, const Value& b) {
    return a.asNumber().has_value() == b.asNumber().has_value() &&
           a.asBool().has_value() == b.asBool().has_value() &&
           a.asMode().has_value() == b.asMode().has_value();
}

// Whether a number, or each half of a pair, lies within the control's range
// where the camera reports one: the settings file is anyone's to edit.
bool withinRange(const Control& control, const Value& value) {
    for (int half = 0; half < (value.asPair() ? 2 : 1); half++) {
        std::optional<qint64> v = integerAt(value, half);
        std::optional<qint64> low = integerAt(control.min, half),
                              high = integerAt(control.max, half);
        if (v && ((low && *v < *low) || (high && *v > *high))) return false;
    }
    return true;
}

// Whether a control is an automatic mode that locks others.
bool isLockingMode(const QString& name) {
    return MODES.contains(name);
}

// The order in which kept values go back: the automatic modes first, then
// the values they lock or unlock, then the rest.
QStringList restoreOrder(const QHash<QString, Value>& values) {
    QStringList order;
    for (const QStringList* tier : {&MODES, &LOCKED_BY_MODES})
        for (const QString& name : *tier)
            if (values.contains(name)) order << name;
    QStringList rest;
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!order.contains(it.key())) rest << it.key();
    rest.sort();
    return order + rest;
}

}  // namespace

KeptRestore::KeptRestore(Writer write, QObject* parent)
    : QObject(parent), write_(std::move(write)) {}

void KeptRestore::setCamera(const QString& id) {
    abort();
    listed_.clear();
    touched_.clear();
    userWrote_ = false;
    userScript_ = false;
    retry_ = false;
    attempts_ = 0;
    kept_ = KeptSettings(id);
}

// Said once while it lasts: a full disk would otherwise say it at every write.
void KeptRestore::checkStored() {
    if (kept_.saved()) {
        unstoredSaid_ = false;
        return;
    }
    if (std::exchange(unstoredSaid_, true)) return;
    emit notice(tr("Couldn't save your kept settings: the settings file can't be written. "
                   "They're kept until you quit."),
                false);
}

void KeptRestore::setEnabled(bool on) {
    kept_.setEnabled(on);
    checkStored();
}

void KeptRestore::forgetAll() {
    kept_.clear();
    checkStored();
}

void KeptRestore::noteWrite(const QString& key) {
    if (restoring_) {
        restoreKeys_.insert(key);
        return;
    }
    restoreKeys_.remove(key);  // the user's command replaces the restore's
    userWrote_ = true;
    commands::Effect effect = commands::effectOf(key);
    if (!effect.control.isEmpty()) touched_.insert(effect.control);
    if (effect.anything) userScript_ = true;  // see the listing
}

// Whether a failed write was the restore's; a refusal's reason is kept for
// the summary, any other failure has the restore tried again.
bool KeptRestore::noteFailure(const QString& key, const ToolFailure& why) {
    if (restoreKeys_.contains(key)) {
        if (why.isRefusal())
            refused_.insert(commands::effectOf(key).control, why);
        else
            interrupted_ = true;
        return true;
    }
    touched_.remove(
        commands::effectOf(key).control);  // the camera did not take it: nothing to keep
    return false;
}

void KeptRestore::abort() {
    stage_ = Stage::idle;
    refused_.clear();
}

void KeptRestore::afterListing(const Controls& listing, bool cameBack) {
    Controls previous = std::exchange(listed_, listing);
    bool userWrote = std::exchange(userWrote_, false);
    if (userWrote) {
        // What the user set, as the camera took it (after clamping).
        QSet<QString> names = std::exchange(touched_, {});
        if (std::exchange(userScript_, false))
            for (auto it = listed_.begin(); it != listed_.end(); ++it)
                if (!previous.contains(it.key()) || previous[it.key()].value != it->value)
                    names.insert(it.key());
        QHash<QString, Value> taken;
        for (const QString& name : names)
            if (auto it = listed_.constFind(name); it != listed_.constEnd())
                taken.insert(name, it->value);
        kept_.remember(taken);
        checkStored();
    }
    switch (stage_) {
        case Stage::modes:
            return restoreValues();
        case Stage::values:
            return finish();
        case Stage::idle:
            break;
    }
    if (userWrote || !kept_.enabled() || kept_.values().isEmpty()) return;
    if (std::exchange(retry_, false)) return start();
    if (cameBack || wentBackToDefaults(previous)) start();
}

// Every kept control is at the camera's default, and more than one got there
// since the last listing: the camera was reset. One value going back alone
// is somebody's choice, and is left alone.
bool KeptRestore::wentBackToDefaults(const Controls& previous) const {
    int wentBack = 0;
    for (auto it = kept_.values().begin(); it != kept_.values().end(); ++it) {
        auto now = listed_.constFind(it.key());
        if (now == listed_.constEnd() || !now->defaultValue) continue;
        if (now->value != *now->defaultValue) return false;
        auto before = previous.constFind(it.key());
        if (before != previous.constEnd() && before->value != now->value) ++wentBack;
    }
    return wentBack >= 2;
}

void KeptRestore::start() {
    refused_.clear();
    interrupted_ = false;
    restored_ = 0;
    stage_ = Stage::modes;
    if (writeKept(true) == 0) restoreValues();
}

// The values are written once the modes' read-back says what they lock.
void KeptRestore::restoreValues() {
    stage_ = Stage::values;
    if (writeKept(false) == 0) finish();
}

// How many times a restore whose values did not all arrive is tried again
// before it says which did not.
constexpr int RESTORE_ATTEMPTS = 3;

// Controls as the window names them, in the order of those names.
static QStringList titles(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return controlTitle(a).compare(controlTitle(b), Qt::CaseInsensitive) < 0;
    });
    QStringList out;
    for (const QString& name : names) out << controlTitle(name);
    return out;
}

void KeptRestore::finish() {
    stage_ = Stage::idle;
    if (std::exchange(interrupted_, false)) {
        // Not the values' fault: nothing is forgotten, and the next good
        // listing (or the camera's return) restores again.
        refused_.clear();
        retry_ = true;
        return;
    }
    QStringList names = refused_.keys();
    names.sort();
    kept_.forget(names);
    checkStored();
    // Every kept value, read back: a row the listing lacks (the camera
    // dropped while it was read) is no value restored.
    QStringList missing;
    for (auto kept = kept_.values().begin(); kept != kept_.values().end(); ++kept) {
        auto it = listed_.constFind(kept.key());
        if (it == listed_.constEnd() || (!it->locked && it->value != kept.value()))
            missing << kept.key();
    }
    if (!missing.isEmpty() && ++attempts_ < RESTORE_ATTEMPTS) {
        refused_.clear();
        retry_ = true;
        return;
    }
    attempts_ = 0;
    if (!names.isEmpty()) {
        QString list = titles(names).join(QStringLiteral(", "));
        const ToolFailure& why = refused_[names.first()];
        QString first = failureClause(why).value_or(failureMessage(why));
        emit notice(
            restored_ > names.size()
                ? tr("Restored your camera settings except %1: %2", nullptr, int(names.size()))
                      .arg(list, first)
                : tr("Couldn't restore %1: %2", nullptr, int(names.size())).arg(list, first),
            false);
    } else if (!missing.isEmpty()) {
        // The count of controls named decides the verb's number in some languages.
        emit notice(tr("Couldn't restore %1", nullptr, int(missing.size()))
                        .arg(titles(missing).join(QStringLiteral(", "))),
                    false);
    } else if (restored_ > 0) {
        emit notice(tr("Restored your camera settings"), true);
    }
    refused_.clear();
}

int KeptRestore::writeKept(bool modes) {
    int written = 0;
    restoring_ = true;
    for (const QString& name : restoreOrder(kept_.values())) {
        if (isLockingMode(name) != modes) continue;
        Value value = kept_.values().value(name);
        auto it = listed_.constFind(name);
        if (it == listed_.constEnd()) continue;
        if (!sameKind(it->value, value) || !withinRange(*it, value)) {
            kept_.forget({name});  // not a value this control can hold
            continue;
        }
        // A control an automatic mode owns stays the mode's.
        if (it->locked || it->value == value) continue;
        write_(name, value);
        ++written;
    }
    restoring_ = false;
    restored_ += written;
    return written;
}
