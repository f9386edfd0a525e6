#include "TypedValue.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

// What surrounds the number in a row's text: "f/" before "f/2.8", "mm"
// after "24 mm", "s" after "1/30 s".
struct Affixes {
    QString prefix, suffix;
};

Affixes affixesOf(const QString& shown) {
    static const QRegularExpression number(QStringLiteral("[-\u2212]?\\d"));
    QRegularExpressionMatch first = number.match(shown);
    if (!first.hasMatch()) return {};
    qsizetype last = shown.size();
    while (last > 0 && !shown.at(last - 1).isDigit()) --last;
    return {shown.left(first.capturedStart()).trimmed(), shown.mid(last).trimmed()};
}

bool sameUnit(const QString& typed, const Affixes& shown, const QString& spokenUnit) {
    if (typed.isEmpty()) return true;
    auto same = [&](const QString& unit) {
        return !unit.isEmpty() && typed.compare(unit, Qt::CaseInsensitive) == 0;
    };
    // "x" for "×": what a keyboard has.
    return same(shown.suffix) || same(spokenUnit) ||
           (shown.suffix == QStringLiteral("\u00d7") && same(QStringLiteral("x")));
}

}  // namespace

std::optional<double> readTyped(const QString& typed, const QString& shown, double perUnit,
                                const QString& spokenUnit) {
    // Decimals with a point, or with the reader's own decimal separator as
    // the rows show them ("2,8" in German). Elsewhere a comma could as well
    // be a thousands separator ("5,000 K"), so it is not guessed at.
    static const QRegularExpression form(
        QStringLiteral("^(f\\s*/)?\\s*([-+\u2212]?(?:\\d+\\.?\\d*|\\.\\d+))(?:\\s*/"
                       "\\s*(\\d+\\.?\\d*|\\.\\d+))?"
                       "\\s*(\\S*)$"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = typed.trimmed();
    if (QString point = QLocale().decimalPoint(); point != QLatin1String("."))
        text.replace(point, QLatin1String("."));
    QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    Affixes affixes = affixesOf(shown);
    if (!m.captured(1).isEmpty() &&
        affixes.prefix.compare(QStringLiteral("f/"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (!sameUnit(m.captured(4), affixes, spokenUnit)) return std::nullopt;
    QString whole = m.captured(2);
    whole.replace(QChar(0x2212), QLatin1Char('-'));
    double value = whole.toDouble();
    if (!m.captured(3).isEmpty()) {
        if (!m.captured(1).isEmpty()) return std::nullopt;  // "f/2/8"
        double below = m.captured(3).toDouble();
        if (below == 0) return std::nullopt;
        value /= below;
    }
    double camera = value * perUnit;
    if (!std::isfinite(camera)) return std::nullopt;
    return camera;
}
