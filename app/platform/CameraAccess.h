// Camera permission and the system's camera privacy settings, per platform.
#pragma once

#include <QString>
#include <functional>

namespace platform {

enum class CameraAccess { authorized, denied, notDetermined };

// Whether this application may use the camera whose video device is
// `node`. On Linux: denied when the node exists but cannot be opened for
// lack of permission.
CameraAccess cameraAccess(const QString& node);

// Asks the user where the platform has a prompt; `done` runs on this thread.
void requestCameraAccess(std::function<void()> done);

// Opens the camera page of the privacy settings, where the platform has one.
void openCameraPrivacySettings();

}  // namespace platform
