// The symbols the window shows, by their symbol names ("video",
// "arrow.clockwise", ...): always our own drawings, tinted to the given
// colour, so the header is one set under every icon theme (themes have some
// names and not others, and draw some in a disabled-looking grey).
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace platform {

QIcon symbol(const QString& name, const QColor& color);

}  // namespace platform
