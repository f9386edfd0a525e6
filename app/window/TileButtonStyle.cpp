/*
 * Draws a tile's body and focus ring, and derives its fonts and size from one base font. The
 * opacity paint() sets stays on the painter, dimming whatever is drawn next.
 */
#include "TileButtonStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace TileButtonStyle {

void paint(QPainter& painter, const QRect& rect, const QPalette& palette, bool enabled,
           bool pressed) {
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabled wins over pressed: both together give 0.5.
    painter.setOpacity(!enabled ? 0.5 : pressed ? 0.7 : 1.0);
    // The border is drawn inside the shape, so it never spills outside the tile.
    QRectF inner = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(inner, 8, 8);
    painter.fillPath(shape, palette.color(QPalette::Button));
    painter.setPen(QPen(palette.color(QPalette::Mid), 1));
    painter.drawPath(shape);
}

QFont headline(QFont font) {
    font.setBold(true);
    return font;
}

QFont caption(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

QSize size(const QFont& font) {
    int h = QFontMetrics(headline(font)).height() + 2 + QFontMetrics(caption(font)).height() + 12;
    // Line heights 17 and 14 make 45; 12 and 10 make 36, raised to 40.
    return {96, std::max(40, h)};
}

void paintFocus(QPainter& painter, const QWidget& tile) {
    if (!tile.hasFocus()) return;
    // Undoes the dimming paint() may have left.
    painter.setOpacity(1);
    painter.setPen(QPen(tile.palette().color(QPalette::Highlight), 2));
    // Inset by half the pen's width, which keeps the ring inside the tile.
    painter.drawRoundedRect(QRectF(tile.rect()).adjusted(1, 1, -1, -1), 8, 8);
}

}  // namespace TileButtonStyle
