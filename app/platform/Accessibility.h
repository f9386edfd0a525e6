// What assistive technologies are told beyond what Qt's widgets say.
#pragma once

class QWidget;

namespace platform {

// `widget` is presented as an alert: a screen reader announces it when it
// shows, by its accessible name and description, and again when the name
// changes while it shows.
void markAsAlert(QWidget* widget);

// The widget Tab would reach after `from` that is visible, enabled and not
// inside `skipping`, or nullptr; it wraps once around the window.
QWidget* nextFocusable(QWidget* from, const QWidget* skipping);

}  // namespace platform
