/*
 * Holds one message until its timer or a dismissal clears it.
 */
#include "Message.h"

Message::Message(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        text_.reset();
        emit changed();
    });
}

void Message::show(const QString& text, Tone tone) {
    text_ = text;
    tone_ = tone;
    emit changed();
    // Restarts a timer already running, so the previous message's timeout can't cut this one
    // short.
    timer_.start(time_);
}

void Message::dismiss() {
    timer_.stop();
    if (!text_) return;
    text_.reset();
    emit changed();
}
