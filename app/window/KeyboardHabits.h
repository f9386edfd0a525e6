// Keyboard habits of Linux desktops that Qt's widgets lack: Enter presses a
// focused button or tile as Space does (a dialog keeps Enter for its own
// buttons), and F10 opens the window's menu bar.
#pragma once

class QMainWindow;

void addKeyboardHabits(QMainWindow* window);
