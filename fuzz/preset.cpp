// A preset file's lens line, as the window reads it from the shared folder.
#include <QByteArray>

#include "Presets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::optional<qint64> lens = presetLens(text);
    // Whatever it finds was written as a LENS= line.
    if (lens && !text.contains("LENS=")) __builtin_trap();
    return 0;
}
