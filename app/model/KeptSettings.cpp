#include "KeptSettings.h"

#include "SettingsKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QUrl>

namespace {

// Values are stored in the listing's own JSON form, one per control.
QString stored(const Value& value) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray{encodeValue(value)}).toJson(QJsonDocument::Compact));
}

std::optional<Value> unstored(const QVariant& text) {
    QJsonDocument doc = QJsonDocument::fromJson(text.toString().toUtf8());
    if (!doc.isArray() || doc.array().size() != 1) return std::nullopt;
    return decodeValue(doc.array().at(0));
}

}  // namespace

// Ids are the camera's to choose (a serial number may hold any character):
// encoded, they are one plain key.
static QString groupOf(const QString& camera) {
    return QLatin1String(keys::KEPT_BY_CAMERA) +
           QString::fromLatin1(QUrl::toPercentEncoding(camera));
}

KeptSettings::KeptSettings(const QString& camera) : camera_(camera) {
    enabled_ = keys::read(keys::KEEP_MY_SETTINGS);
    if (camera.isEmpty()) return;
    QSettings settings;
    group_ = groupOf(camera);
    settings.beginGroup(group_);
    bool none = settings.childKeys().isEmpty();
    settings.endGroup();
    if (none) {
        settings.beginGroup(QLatin1String(keys::LEGACY_KEPT_GROUP));
        QStringList legacy = settings.childKeys();
        QHash<QString, QVariant> adopted;
        for (const QString& name : legacy) adopted.insert(name, settings.value(name));
        settings.endGroup();
        if (!legacy.isEmpty()) {
            for (auto it = adopted.begin(); it != adopted.end(); ++it)
                settings.setValue(group_ + QLatin1Char('/') + it.key(), it.value());
            settings.remove(QLatin1String(keys::LEGACY_KEPT_GROUP));
            settings.sync();
        }
    }
    settings.beginGroup(group_);
    // The settings file is anyone's to edit: what cannot be read is not kept.
    for (const QString& name : settings.childKeys())
        if (std::optional<Value> value = unstored(settings.value(name)))
            values_.insert(name, *value);
}

// Whether what went to the settings file is there (a full disk, a file that
// cannot be replaced): the values in memory stay either way.
void KeptSettings::save(QSettings& settings) {
    settings.sync();
    saved_ = settings.status() == QSettings::NoError;
}

void KeptSettings::setEnabled(bool on) {
    enabled_ = on;
    saved_ = keys::write(keys::KEEP_MY_SETTINGS, on);
}

void KeptSettings::remember(const QHash<QString, Value>& values) {
    if (group_.isEmpty()) return;
    QSettings settings;
    bool changed = false;
    for (auto it = values.begin(); it != values.end(); ++it) {
        auto kept = values_.constFind(it.key());
        if (kept != values_.constEnd() && *kept == it.value()) continue;
        values_.insert(it.key(), it.value());
        settings.setValue(group_ + QLatin1Char('/') + it.key(), stored(it.value()));
        changed = true;
    }
    if (changed) save(settings);
}

void KeptSettings::forget(const QStringList& names) {
    if (group_.isEmpty()) return;
    QSettings settings;
    bool changed = false;
    for (const QString& name : names) {
        if (!values_.remove(name)) continue;
        settings.remove(group_ + QLatin1Char('/') + name);
        changed = true;
    }
    if (changed) save(settings);
}

void KeptSettings::clear() {
    values_.clear();
    if (group_.isEmpty()) return;
    QSettings settings;
    settings.remove(group_);
    save(settings);
}
