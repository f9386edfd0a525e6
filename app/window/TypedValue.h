// A value typed into a slider row, read in the units the row shows.
#pragma once

#include <QString>
#include <optional>

// `shown` is a text of the row ("24 mm", "1/30 s", "f/2.8", "1.5×"), whose
// affixes the typed text may repeat or leave out; `spokenUnit` may stand in
// for its suffix ("kelvin" for "K"). A fraction ("1/30") is a number too. Returns the camera's
// number (the typed one times `perUnit`), not yet rounded to the row's step, or nothing for text
// that is not a value of the row.
std::optional<double> readTyped(const QString& typed, const QString& shown, double perUnit,
                                const QString& spokenUnit);
