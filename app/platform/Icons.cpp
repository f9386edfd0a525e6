/*
 * Draws a named SVG resource at nine sizes in one colour; a name that gives no valid SVG yields a
 * null icon.
 */
#include "Icons.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

// The icons live in a static library, whose resources need an explicit start.
static void loadIconResources() {
    // The macro declares a function, so it has to be expanded outside any namespace.
    Q_INIT_RESOURCE(icons);
}

namespace platform {

static QPixmap tinted(QSvgRenderer& svg, int size, const QColor& color) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    // SourceIn keeps the drawing's alpha but takes the fill's colour, so the SVG's own colours do
    // not show.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

QIcon symbol(const QString& name, const QColor& color) {
    static const bool loaded = (loadIconResources(), true);
    (void)loaded;
    QSvgRenderer svg(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"));
    if (!svg.isValid()) return {};
    QIcon icon;
    for (int size : {16, 20, 24, 32, 40, 48, 64, 80, 128}) icon.addPixmap(tinted(svg, size, color));
    return icon;
}

}  // namespace platform
