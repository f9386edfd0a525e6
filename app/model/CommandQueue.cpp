/*
 * Each key has its own chain of runs: send starts it, sendNext continues it until nothing is
 * pending. If 20 and 30 arrive while 10 runs, 30 replaces 20 and goes out next.
 */
#include "CommandQueue.h"

#include <QTimer>

CommandQueue::CommandQueue(Runner& runner, QObject* parent) : QObject(parent), runner_(runner) {}

void CommandQueue::send(const Command& command, const QString& camera) {
    pending_.insert(command.key, {command, camera});
    if (draining_.contains(command.key)) return;
    draining_.insert(command.key);
    // Not before the current event is over, so calls within it collapse into one.
    QTimer::singleShot(0, this, [this, key = command.key] { sendNext(key); });
}

void CommandQueue::sendNext(const QString& key) {
    if (!pending_.contains(key)) {
        // Released before drained is emitted, so its listeners find the queue idle.
        draining_.remove(key);
        if (draining_.isEmpty()) emit drained();
        return;
    }
    Queued queued = pending_.take(key);
    runner_.run(queued.command.tool, queued.command.arguments, queued.camera, this,
                [this, key](const Runner::Output& result) {
                    emit finished(key, result);
                    sendNext(key);
                });
}
