/*
 * Each cycle re-arms a single-shot timer from the callback it hands to the camera, or directly
 * while writes go out, so the timer never fires on its own rhythm.
 */
#include "Poller.h"

#include "Camera.h"

Poller::Poller(Camera& camera, QObject* parent) : QObject(parent), camera_(camera) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { cycle(generation_); });
}

void Poller::start() {
    running_ = true;
    cycle(++generation_);
}

void Poller::cancel() {
    running_ = false;
    ++generation_;
    timer_.stop();
}

void Poller::cycle(quint64 generation) {
    if (!running_ || generation != generation_) return;
    auto sleep = [this, generation] {
        // The loop may have been cancelled or restarted before this callback ran; an outdated one
        // must not re-arm the timer.
        if (!running_ || generation != generation_) return;
        timer_.start(isActive_() ? timing_.active : timing_.inactive);
    };
    // While writes go out, this cycle skips its read but keeps the rhythm.
    if (camera_.writing())
        sleep();
    else
        camera_.readAgain(sleep);
}
