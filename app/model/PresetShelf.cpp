/*
 * Keeps a list of presets in step with a folder, passing the same cache to every reading and
 * signalling after each.
 */
#include "PresetShelf.h"

#include <QFile>

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Camera.h"

PresetShelf::PresetShelf(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {}

void PresetShelf::follow(Camera& camera) {
    connect(&camera, &Camera::refreshing, this, &PresetShelf::load);
}

void PresetShelf::load() {
    presets_ = readPresets(folder_, &cache_);
    emit changed();
}

QString PresetShelf::remove(const Preset& preset) {
    QString why;
    if (::unlink(QFile::encodeName(folder_) + '/' + preset.fileName() + ".env") != 0 &&
        errno != ENOENT)
        why = QString::fromLocal8Bit(strerror(errno));
    // The error text is taken before this reading, whose own system calls may overwrite errno.
    load();
    return why;
}
