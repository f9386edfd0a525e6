// The release feed document: any body a server sends.
#include <QByteArray>

#include "Updater.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (std::optional<Updater::Release> release = Updater::decodeFeed(body))
        (void)Updater::appended(QUrl(QStringLiteral("https://example.org/feed")), release->url);
    return 0;
}
