/*
 * Scales lengths by the font's resolved pixel size: at 21 px, 10 becomes 15.
 */
#include "Metrics.h"

#include <QFontInfo>

#include <algorithm>
#include <cmath>

namespace platform {

double textScale(const QFont& font) {
    return std::max(1.0, QFontInfo(font).pixelSize() / 14.0);
}

int scaled(int pixels, const QFont& font) {
    return static_cast<int>(std::lround(pixels * textScale(font)));
}

}  // namespace platform
