// Small text and palette helpers the window's views share: how numbers are
// shown, the dimmed text colour, and title case.
#pragma once

#include <QString>

class QColor;
class QPalette;

namespace Format {
// Decimals are written as the reader's locale writes them ("12,3 mm" in
// German); whole numbers never group their digits.
// One decimal: "2.8", "2,8".
QString decimal(double v);
// Lens position in tenths of a millimetre: "12 mm", "12.3 mm".
QString lens(qint64 v);
// Exposure time in 100 microsecond units: "1/30 s", "0.5 s", "–".
QString shutter(qint64 v);
// Plain decimal, the default of every row.
QString plain(qint64 v);
}  // namespace Format

// The secondary (dimmed) text colour of a palette.
QColor secondaryColor(const QPalette& palette);

// "First letter of every word upper case, the other letters lower case."
QString capitalized(const QString& text);
