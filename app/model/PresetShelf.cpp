#include "PresetShelf.h"

#include <QFile>

#include <unistd.h>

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

void PresetShelf::remove(const Preset& preset) {
    ::unlink(QFile::encodeName(folder_) + '/' + preset.fileName() + ".env");
    load();
}
