/*
 * Holds one fixed set of sentences per platform, chosen when the program is built, so callers read
 * the same fields everywhere without asking which system they run on.
 */
#include "Words.h"

namespace platform {

const Words& words() {
#if defined(Q_OS_MACOS)
    // The values fill the struct by position, so they must keep the order of its fields. The set
    // is built at the first call and lives until the program ends, so callers may keep the
    // reference.
    static const Words mac{
        QStringLiteral("Connect the Vuxa to this Mac with USB and switch it to wired webcam "
                       "mode. This window reconnects on its own."),
        QStringLiteral("The Vuxa\u2019s video feed isn\u2019t showing up as a camera on this Mac."),
        QStringLiteral("Allow Vuxa Control in System Settings \u203A Privacy & Security \u203A "
                       "Camera."),
        true};
    return mac;
#else
    // Access to a camera is the video device's group here; no desktop
    // settings page changes that.
    static const Words linux{
        QStringLiteral("Connect the Vuxa to this computer with USB and switch it to wired "
                       "webcam mode. This window reconnects on its own."),
        QStringLiteral("The Vuxa\u2019s video feed isn\u2019t showing up as a camera on this "
                       "computer."),
        QStringLiteral("Vuxa Control may not open the camera\u2019s video device. Add your user "
                       "to the video group, then log in again."),
        false};
    return linux;
#endif
}

}  // namespace platform
