// Camera permission and the system's camera privacy settings, per platform.
#pragma once

#include <QCameraDevice>
#include <functional>

namespace platform {

enum class CameraAccess { authorized, denied, notDetermined };

// Whether this application may use the camera. On Linux: denied when the
// device node exists but cannot be opened for lack of permission.
CameraAccess cameraAccess(const QCameraDevice& device);

// Asks the user where the platform has a prompt; `done` runs on this thread.
void requestCameraAccess(std::function<void()> done);

// Opens the camera page of the privacy settings, where the platform has one.
void openCameraPrivacySettings();

}  // namespace platform
