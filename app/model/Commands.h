// The writes the app sends: each a run of vuxactl or of the preset script,
// under a key that coalesces writes of the same thing, with what it may
// change among the controls a user keeps.
#pragma once

#include <QString>
#include <QStringList>

#include "Preset.h"
#include "Tools.h"
#include "Values.h"

struct Command {
    QString key;  // a later write under the same key replaces one not yet sent
    Tool tool = Tool::vuxactl;
    QStringList arguments;
};

namespace commands {

Command set(const QString& name, const Value& value);
Command reset(const QString& name);
Command moveLens(qint64 to);
// A kept value written back: the lens through the script, the rest by vuxactl.
Command write(const QString& name, const Value& value);

// The preset script's words.
Command autofocus(bool on);
Command autoEverything();
Command refocus();
Command whiteBalance(int kelvin);
Command apply(const Preset& preset, bool autofocusOn);
Command save(const QString& name);
Command saveOver(const Preset& preset);

// What a write may change among the kept controls: one control, whatever
// the next listing shows changed (`anything`), or none of them.
struct Effect {
    QString control;
    bool anything = false;
};
Effect effectOf(const QString& key);
// Whether writes under `key` apply presets.
bool appliesPreset(const QString& key);

}  // namespace commands
