// The application's window list, in its own order.
#pragma once

class QWidget;

namespace platform {

// The first visible window (in the order the windows were created) that has
// content of its own, or nullptr.
QWidget* firstVisibleWindow();

}  // namespace platform
