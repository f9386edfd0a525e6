// The tool's failures in the reader's language. vuxactl speaks English, as
// scripts and the app read it; the failures the app knows (the shared list
// of failure texts) are shown translated, and any other as it came.
#pragma once

#include <QString>

QString translatedFailure(const QString& reason);
