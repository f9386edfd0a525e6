// The application's window list, in its own order.
#pragma once

class QByteArray;
class QWidget;

namespace platform {

// The first visible window (in the order the windows were created) that has
// content of its own, or nullptr.
QWidget* firstVisibleWindow();

// Asks the desktop to bring `window` forward for a launch the desktop gave
// `token` (empty: none): on Wayland through xdg-activation, on X11 as an
// activation at the launch's time, which ends the launch's startup feedback
// too. The desktop may still refuse.
void activateForLaunch(QWidget* window, const QByteArray& token);

}  // namespace platform
