// Every key the app writes in its settings file ("Vuxa Control.conf"), in
// one place with the value each has until one is written, and the one way
// to read and write them: the file outlives versions, so a key once shipped
// keeps its text.
#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

namespace keys {

// A setting: its key, and its value while the file has none (or one that
// is not of its kind: the file is anyone's to edit).
template <typename T>
struct Key {
    const char* name;
    T fallback;
};

// The user's choice among several cameras (its id).
inline const Key<QString> CAMERA{"camera", {}};
// View › Keep My Settings.
inline const Key<bool> KEEP_MY_SETTINGS{"keepMySettings", true};
// View › Show Preview.
inline const Key<bool> SHOW_PREVIEW{"showPreview", true};
// The window's size and place, as Qt saves them.
inline const Key<QByteArray> WINDOW_GEOMETRY{"windowGeometry", {}};
// When the last update feed read stops being trusted (a replayed older feed
// is refused before then), as an ISO 8601 time.
inline const Key<QString> UPDATE_FEED_EXPIRES{"updateFeedExpires", {}};

// The values kept per camera: a group per camera, named by its encoded id.
inline constexpr char KEPT_BY_CAMERA[] = "keptByCamera/";
// Where the single-camera versions kept their values; read once, then removed.
inline constexpr char LEGACY_KEPT_GROUP[] = "keptSettings/Vuxa Core";

template <typename T>
T read(const Key<T>& key) {
    QVariant value = QSettings().value(QLatin1String(key.name));
    return value.isValid() && value.canConvert<T>() ? value.value<T>() : key.fallback;
}

// Whether the file took it (a full disk, a file that cannot be replaced):
// the caller's copy stays either way.
template <typename T>
bool write(const Key<T>& key, const T& value) {
    QSettings settings;
    settings.setValue(QLatin1String(key.name), value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace keys
