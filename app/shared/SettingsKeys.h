// Every key the app writes in its settings file ("Vuxa Control.conf"), in
// one place: the file outlives versions, so a key once shipped keeps its
// text.
#pragma once

namespace keys {

// The user's choice among several cameras (its id).
inline constexpr char CAMERA[] = "camera";
// View › Keep My Settings.
inline constexpr char KEEP_MY_SETTINGS[] = "keepMySettings";
// The values kept per camera: a group per camera, named by its encoded id.
inline constexpr char KEPT_BY_CAMERA[] = "keptByCamera/";
// Where the single-camera versions kept their values; read once, then removed.
inline constexpr char LEGACY_KEPT_GROUP[] = "keptSettings/Vuxa Core";
// View › Show Preview.
inline constexpr char SHOW_PREVIEW[] = "showPreview";
// The window's size and place, as Qt saves them.
inline constexpr char WINDOW_GEOMETRY[] = "windowGeometry";
// When the last update feed read stops being trusted (a replayed older feed
// is refused before then).
inline constexpr char UPDATE_FEED_EXPIRES[] = "updateFeedExpires";

}  // namespace keys
