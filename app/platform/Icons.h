// The symbols the window shows, by their symbol names ("video",
// "arrow.clockwise", ...): the desktop theme's icon where one exists, else
// our own drawing, tinted to the given colour.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace platform {

QIcon symbol(const QString& name, const QColor& color);

}  // namespace platform
