// Where the tool, the preset script and the presets live.
#pragma once

#include <QHashFunctions>
#include <QString>

enum class Tool { vuxactl, script };

inline size_t qHash(Tool tool, size_t seed = 0) {
    return ::qHash(static_cast<int>(tool), seed);
}

struct Tools {
    QString vuxactl;
    QString script;       // empty when none was found
    QString presets;      // absolute path of the presets directory
    bool keypad = false;  // the presets are the shortcut keypad's own

    // Reads the environment and the file system once; never fails.
    static Tools resolve();
};
