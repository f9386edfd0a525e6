/*
 * Saves a picture of the first visible window when the environment asks for it.
 * scheduleIfRequested reads the path and the delay, and a one-shot timer on the application then
 * runs capture.
 */
#include "Snapshot.h"

#include <locale.h>

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include "platform/Windows.h"

namespace Snapshot {

constexpr double DEFAULT_DELAY = 3.0;
// Longer than any launch a script would wait for; beyond it the default holds.
constexpr double LONGEST_DELAY = 24.0 * 3600;

std::optional<double> parseDelay(const char* text) {
    // strtod_l would skip leading white space, so it is refused here.
    if (!text || !*text || std::isspace(static_cast<unsigned char>(*text))) return std::nullopt;
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    char* end = nullptr;
    double value = strtod_l(text, &end, c);
    // The number must end where the text does: "1.5" passes, "1.5s" does not. "inf" passes too and
    // is filtered by the caller.
    if (end == text || *end != '\0') return std::nullopt;
    return value;
}

void capture(const QString& path) {
    QWidget* window = platform::firstVisibleWindow();
    if (!window) return;
    QPixmap picture = window->grab();
    if (!picture.isNull()) picture.save(path, "PNG");
}

void scheduleIfRequested() {
    if (!qEnvironmentVariableIsSet("VUXA_SNAPSHOT")) return;
    QString path = qEnvironmentVariable("VUXA_SNAPSHOT");
    double delay = DEFAULT_DELAY;
    QByteArray raw = qgetenv("VUXA_SNAPSHOT_DELAY");
    // An unset variable reads as empty text, which is no number either.
    if (std::optional<double> asked = parseDelay(raw.constData());
        asked && std::isfinite(*asked) && std::fabs(*asked) <= LONGEST_DELAY)
        delay = std::max(0.0, *asked);
    // "-2" gives 0 ms, while "1e9" is over the limit and leaves 3000 ms. The limit, 86,400,000 ms,
    // fits an int.
    QTimer::singleShot(static_cast<int>(std::lround(delay * 1000)), Qt::PreciseTimer, qApp,
                       [path] { capture(path); });
}

}  // namespace Snapshot
