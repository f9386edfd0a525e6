/*
 * Supplies the sentences that differ by platform, the set being chosen at compile time, so a build
 * carries only its own.
 */
#include "Words.h"

#include <QCoreApplication>

namespace platform {

// Translates anew on each call: a result kept across a change of language stays in the old one
// until this is called again.
Words words() {
#if defined(Q_OS_MACOS)
    // Filled in the order the struct declares its fields; the first three are all strings, so
    // swapping two would still compile. The context and the English text together are the key into
    // the catalogue: where either no longer matches it, the English is shown.
    return {QCoreApplication::translate(
                "platform::Words",
                "Connect the Vuxa to this Mac with USB and switch it to wired webcam "
                "mode. This window reconnects on its own."),
            QCoreApplication::translate(
                "platform::Words",
                "The Vuxa\u2019s video feed isn\u2019t showing up as a camera on this Mac."),
            QCoreApplication::translate(
                "platform::Words",
                "Allow Vuxa Control in System Settings \u203A Privacy & Security \u203A "
                "Camera."),
            true};
#else
    // Access to a camera is the video device's group here; no desktop
    // settings page changes that.
    return {QCoreApplication::translate(
                "platform::Words",
                "Connect the Vuxa to this computer with USB and switch it to wired "
                "webcam mode. This window reconnects on its own."),
            QCoreApplication::translate(
                "platform::Words",
                "The Vuxa\u2019s video feed isn\u2019t showing up as a camera on this "
                "computer."),
            QCoreApplication::translate(
                "platform::Words",
                "Vuxa Control may not open the camera\u2019s video device. Add your user "
                "to the video group, then log in again."),
            false};
#endif
}

}  // namespace platform
