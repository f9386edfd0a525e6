/*
 * Draws a tile with a plus icon and a text, and asks for a width that holds both; sizeHint and
 * paintEvent use the same measures, so they have to change together.
 */
#include "SaveTile.h"

#include <QPainter>

#include "TileButtonStyle.h"
#include "platform/Icons.h"

SaveTile::SaveTile(QWidget* parent) : QAbstractButton(parent) {
    setText(tr("Save\u2026"));
    setAccessibleName(text());
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SaveTile::sizeHint() const {
    QSize size = TileButtonStyle::size(font());
    QFontMetrics metrics(font());
    // The icon is as wide as the font is high; then come a gap of 6, the text and 16 for the
    // margins. A font 20 high with text 40 wide asks for 82, unless the style's width is larger.
    size.setWidth(
        std::max(size.width(), metrics.height() + 6 + metrics.horizontalAdvance(text()) + 16));
    return size;
}

void SaveTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TileButtonStyle::paint(painter, rect(), palette(), isEnabled(), isDown());
    QColor ink = palette().color(QPalette::ButtonText);
    QIcon plus = platform::symbol(QStringLiteral("plus"), ink);
    QFontMetrics metrics(font());
    int iconSize = metrics.height();
    int textWidth = metrics.horizontalAdvance(text());
    int x = (width() - iconSize - 6 - textWidth) / 2;
    plus.paint(&painter, QRect(x, (height() - iconSize) / 2, iconSize, iconSize));
    painter.setPen(ink);
    painter.drawText(QRect(x + iconSize + 6, 0, textWidth + 2, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
    TileButtonStyle::paintFocus(painter, *this);
}
