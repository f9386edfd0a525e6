/*
 * Turns the camera's raw integers into display text, and derives the dimmed colour and title case
 * the views use.
 */
#include "Format.h"

#include <QColor>
#include <QLocale>
#include <QPalette>
#include <cmath>

namespace Format {

QString decimal(double v) {
    return QLocale().toString(v, 'f', 1);
}

QString lens(qint64 v) {
    if (v % 10 != 0) return decimal(v / 10.0) + QStringLiteral(" mm");
    return QString::number(v / 10) + QStringLiteral(" mm");
}

QString shutter(qint64 v) {
    double x = v / 10000.0;
    // 5000 gives 0.5 and reads "0.5 s"; 333 gives 0.0333, whose inverse 30.03 rounds to "1/30 s".
    if (x >= 0.5) return decimal(x) + QStringLiteral(" s");
    // Zero has to leave here, before it becomes the divisor below.
    if (x <= 0) return QStringLiteral("\u2013");
    return QStringLiteral("1/") + QString::number(static_cast<qint64>(std::round(1 / x))) +
           QStringLiteral(" s");
}

QString plain(qint64 v) {
    return QString::number(v);
}

}  // namespace Format

QColor secondaryColor(const QPalette& palette) {
    // The dimmed text colour: the text colour, part transparent.
    QColor c = palette.color(QPalette::Active, QPalette::WindowText);
    c.setAlphaF(0.6);
    return c;
}

QString capitalized(const QString& text) {
    QString out = text;
    // Starts true so the first letter counts as following a space.
    bool wordStart = true;
    for (QChar& c : out) {
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = c.isSpace();
    }
    return out;
}
