// The app's decoder of `vuxactl cameras --json`: any bytes, never a crash,
// and never two cameras with one id.
#include <QByteArray>
#include <QSet>
#include <cstdlib>

#include "ToolOutput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (std::optional<QList<CameraInfo>> cameras = decodeCameras(text)) {
        QSet<QString> ids;
        for (const CameraInfo& camera : *cameras) {
            if (camera.id.isEmpty() || ids.contains(camera.id)) abort();
            ids.insert(camera.id);
        }
    }
    return 0;
}
