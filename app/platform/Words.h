// The few sentences that name the platform, kept in one place per platform:
// macOS speaks of "this Mac" and System Settings, Linux of "this computer".
#pragma once

#include <QString>

namespace platform {

struct Words {
    QString connectCamera;  // the window's text while no Vuxa is found
    QString noVideo;        // the preview's text while no video device shows up
    QString accessDenied;   // the preview's text while the camera may not be used
    // Whether a settings page exists that grants camera access; without one
    // the preview offers no button.
    bool privacySettings;
};

// In the reader's language, as the catalogue installed now has it.
Words words();

}  // namespace platform
