// Sizes that follow the user's text size (a desktop's font settings, GNOME's
// Large Text): the layout's pixel sizes hold for body text up to 14 px and
// grow in proportion beyond it.
#pragma once

class QFont;

namespace platform {

// 1 up to a 14 px body font, then the font's pixel size over 14.
double textScale(const QFont& font);
// `pixels` at `font`'s scale, rounded.
int scaled(int pixels, const QFont& font);

}  // namespace platform
