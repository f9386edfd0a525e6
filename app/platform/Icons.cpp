#include "Icons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

// The icons live in a static library, whose resources need an explicit start.
static void loadIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace platform {

// Freedesktop icon names standing in for each symbol.
static const QHash<QString, QString>& themeNames() {
    static const QHash<QString, QString> names = {
        {QStringLiteral("video"), QStringLiteral("camera-video")},
        {QStringLiteral("video.slash"), QStringLiteral("camera-disabled")},
        {QStringLiteral("wand.and.stars"), QStringLiteral("tools-wizard")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("view-refresh")},
        {QStringLiteral("plus"), QStringLiteral("list-add")},
        {QStringLiteral("lock.fill"), QStringLiteral("object-locked")},
        {QStringLiteral("trash"), QStringLiteral("edit-delete")},
        {QStringLiteral("arrow.down.circle"), QStringLiteral("system-software-update")},
    };
    return names;
}

static QPixmap tinted(QSvgRenderer& svg, int size, const QColor& color) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

QIcon symbol(const QString& name, const QColor& color) {
    QString themed = themeNames().value(name);
    if (!themed.isEmpty() && QIcon::hasThemeIcon(themed)) return QIcon::fromTheme(themed);
    static const bool loaded = (loadIconResources(), true);
    (void)loaded;
    QSvgRenderer svg(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"));
    if (!svg.isValid()) return {};
    QIcon icon;
    for (int size : {16, 20, 24, 32, 40, 48, 64, 80, 128}) icon.addPixmap(tinted(svg, size, color));
    return icon;
}

}  // namespace platform
