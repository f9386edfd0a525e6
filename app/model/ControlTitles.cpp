/*
 * Turns a control's name, as used in commands and listings, into the title shown to the reader, by
 * a lookup in a constant table.
 */
#include "ControlTitles.h"

#include <QCoreApplication>
#include <string_view>

namespace {

// QT_TRANSLATE_NOOP only marks a title for extraction and leaves the English literal in the table.
// It is translated at each lookup, so the context "Controls" must be the same in both places.
struct Title {
    std::string_view name;
    const char* title;
};

// As the rows of the settings read; where a row's own label needs its
// section to be understood ("Mode" under Exposure), the name says both.
constexpr Title TITLES[] = {
    {"focus-auto", QT_TRANSLATE_NOOP("Controls", "Autofocus")},
    {"focus", QT_TRANSLATE_NOOP("Controls", "Focus Position")},
    {"exposure-mode", QT_TRANSLATE_NOOP("Controls", "Exposure Mode")},
    {"exposure", QT_TRANSLATE_NOOP("Controls", "Shutter")},
    {"iris", QT_TRANSLATE_NOOP("Controls", "Aperture")},
    {"lens", QT_TRANSLATE_NOOP("Controls", "Zoom")},
    {"zoom", QT_TRANSLATE_NOOP("Controls", "Digital Zoom")},
    {"pantilt", QT_TRANSLATE_NOOP("Controls", "Pan and Tilt")},
    {"brightness", QT_TRANSLATE_NOOP("Controls", "Brightness")},
    {"contrast", QT_TRANSLATE_NOOP("Controls", "Contrast")},
    {"saturation", QT_TRANSLATE_NOOP("Controls", "Saturation")},
    {"sharpness", QT_TRANSLATE_NOOP("Controls", "Sharpness")},
    {"gain", QT_TRANSLATE_NOOP("Controls", "Gain")},
    {"wb-auto", QT_TRANSLATE_NOOP("Controls", "Auto White Balance")},
    {"wb", QT_TRANSLATE_NOOP("Controls", "White Balance")},
    {"powerline", QT_TRANSLATE_NOOP("Controls", "Anti-flicker")},
};

}  // namespace

QString controlTitle(const QString& name) {
    // Whole names are compared, so "focus" does not match "focus-auto"; "lens" gives "Zoom" and
    // "zoom" gives "Digital Zoom".
    for (const Title& title : TITLES)
        if (name == QLatin1String(title.name.data(), qsizetype(title.name.size())))
            return QCoreApplication::translate("Controls", title.title);
    // A control without an entry shows its raw name, untranslated.
    return name;
}
