// Shot presets in the shared presets folder: reading them (with a cache for
// the poll), their names and their lens positions.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include <sys/types.h>

#include "Preset.h"

// What a reading of the presets folder keeps for the next one: each file's
// identity and lens, and the last list. A folder that has not changed costs
// one stat; its files are looked at again every tenth reading, for a file
// that another program rewrote in place; a file unchanged is not read.
struct PresetCache {
    struct Folder {
        dev_t device;
        ino_t inode;
        qint64 modified, changed;  // nanoseconds
        bool operator==(const Folder&) const = default;
    };
    std::optional<Folder> folder;
    int quickReadings = 0;
    struct Entry {
        dev_t device;
        ino_t inode;
        qint64 size;
        qint64 modified;  // nanoseconds
        std::optional<qint64> lens;
        bool operator==(const Entry&) const = default;
    };
    QHash<QByteArray, Entry> files;
    QList<Preset> presets;
};

// The preset name an entered text makes: spaces (of every width) and tabs
// trimmed from both ends, "/" turned into "-"; none when nothing is left.
std::optional<QString> presetName(const QString& entered);
// The presets in a directory, in the order the file manager shows them.
QList<Preset> readPresets(const QString& directory, PresetCache* cache = nullptr);
// The lens position of a preset file's text, by its first "LENS=" line.
std::optional<qint64> presetLens(const QByteArray& contents);
