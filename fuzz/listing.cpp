// The app's decoder of `vuxactl --json`: any bytes, never a crash.
#include <QByteArray>

#include "ToolOutput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (std::optional<Controls> controls = decodeListing(text))
        for (auto it = controls->cbegin(); it != controls->cend(); ++it) (void)it.key().size();
    return 0;
}
