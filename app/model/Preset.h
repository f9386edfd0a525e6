// One shot preset, as the presets folder holds it.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

struct Preset {
    QString name;  // also its identity; shown with U+FFFD where the file's name is not UTF-8
    std::optional<qint64> lens;
    QByteArray file;  // the file's name without ".env" when it is not UTF-8; else empty

    // The file's name without ".env", byte for byte.
    QByteArray fileName() const { return file.isEmpty() ? name.toUtf8() : file; }
    bool operator==(const Preset&) const = default;
};
