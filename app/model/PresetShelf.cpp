#include "PresetShelf.h"

#include <QFile>
#include <QThreadPool>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "Camera.h"

// The reading under way: the cache goes with it and comes back, and the
// answer reaches the shelf only while it is there.
struct PresetShelf::Reading {
    std::mutex lock;
    PresetShelf* to = nullptr;
    PresetCache cache;
    bool running = false;
};

PresetShelf::PresetShelf(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), reading_(std::make_shared<Reading>()) {
    reading_->to = this;
}

PresetShelf::~PresetShelf() {
    std::lock_guard<std::mutex> hold(reading_->lock);
    reading_->to = nullptr;
}

void PresetShelf::follow(Camera& camera) {
    connect(&camera, &Camera::refreshing, this, &PresetShelf::load);
}

void PresetShelf::load() {
    {
        std::lock_guard<std::mutex> hold(reading_->lock);
        if (reading_->running) {
            again_ = true;
            return;
        }
        reading_->running = true;
    }
    read();
}

void PresetShelf::read() {
    QThreadPool::globalInstance()->start([reading = reading_, folder = folder_] {
        // The cache is the reading's alone while it runs.
        QList<Preset> presets = readPresets(folder, &reading->cache);
        std::lock_guard<std::mutex> hold(reading->lock);
        if (PresetShelf* to = reading->to)
            QMetaObject::invokeMethod(
                to,
                [to, presets = std::move(presets)] {
                    to->presets_ = presets;
                    bool again = std::exchange(to->again_, false);
                    if (again) {
                        to->read();  // still running: the next reading goes on
                    } else {
                        std::lock_guard<std::mutex> done(to->reading_->lock);
                        to->reading_->running = false;
                    }
                    emit to->changed();
                },
                Qt::QueuedConnection);
    });
}

QString PresetShelf::remove(const Preset& preset) {
    QString why;
    if (::unlink(QFile::encodeName(folder_) + '/' + preset.fileName() + ".env") != 0 &&
        errno != ENOENT)
        why = QString::fromLocal8Bit(strerror(errno));
    // Gone from the window at once; the folder read again says the rest.
    if (why.isEmpty()) {
        presets_.removeIf([&](const Preset& p) { return p.fileName() == preset.fileName(); });
        emit changed();
    }
    load();
    return why;
}
