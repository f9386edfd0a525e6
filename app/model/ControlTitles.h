// The window's names for the tool's controls, in the reader's language:
// what a message names a control by ("Digital Zoom" for `zoom`), never the
// tool's own word.
#pragma once

#include <QString>

// The control's name in the window; a control the app does not know (a
// newer tool's) keeps the tool's word.
QString controlTitle(const QString& name);
