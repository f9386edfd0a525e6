// "Keep Settings When Closed": an XDG autostart entry that starts the
// background keeper at login. Only the user's own entry is written; nothing
// is installed for the whole system.
#pragma once

#include <QString>

namespace Autostart {

// $XDG_CONFIG_HOME/autostart/vuxa-control-keeper.desktop
QString entryPath();
// Whether the entry is there and not switched off (by a desktop's own
// startup settings, say).
bool enabled();
// Writes an entry that runs `program --background`, or removes it. False,
// with the reason in `why`, when the file could not be written or removed.
bool setEnabled(bool on, const QString& program, QString* why = nullptr);
// `text` as one argument of a desktop entry's Exec key.
QString execArgument(const QString& text);

}  // namespace Autostart
