// The "Save Current Shot" dialog: window-modal and driven by signals, no
// nested event loop.
#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Opens the dialog over `parent` with an empty name; `edited` hears every
// change of the name. It deletes itself when closed. `keypad`: the presets
// are the shortcut keypad's, and the dialog says it will show the preset.
QDialog* openShotNaming(QWidget* parent, bool keypad, std::function<void(const QString&)> edited);
