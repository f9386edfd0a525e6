// Fitting the main window to its screen: how much room the screen leaves
// for the content, and widening a narrow window so the preview and the
// form both fit.
#pragma once

#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

// The frame `widenWindow` gives a window, or none when it leaves it alone.
// `visible` is its screen's usable area, when it is on a screen.
std::optional<QRect> fittedFrame(const QRect& frame, const std::optional<QRect>& visible);
// Widens the first visible window to its fitted frame.
void widenWindow();
// What the screen of `window` leaves for its content, less the window's
// menu bar and frame; unbounded off screen.
QSize screenRoom(QWidget* window);
// Moves a window that reaches past its screen's usable area back onto it
// (a minimum that grows with the text size widens it to the right).
void keepOnScreen(QWidget* window);
