// The tile look shared by the preset tiles and the "Save…" tile.
#pragma once

#include <QFont>
#include <QSize>

class QPainter;
class QPalette;
class QRect;
class QWidget;

namespace TileButtonStyle {
void paint(QPainter& painter, const QRect& rect, const QPalette& palette, bool enabled,
           bool pressed);
// The fonts of a tile's name and of its caption.
QFont headline(QFont font);
QFont caption(QFont font);
// Two lines (name and caption) with 6 above and below, at least 40 high:
// every tile, the "Save…" one included, has the same height.
QSize size(const QFont& font);
// The focus ring, where the tile has the focus.
void paintFocus(QPainter& painter, const QWidget& tile);
}  // namespace TileButtonStyle
