// Writes to the camera, coalesced per key: while one write of a key runs,
// later ones wait, and only the last of them goes out. Each write goes to
// the camera it was meant for, even when another is addressed by then.
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>

#include "Commands.h"
#include "Runner.h"

class CommandQueue : public QObject {
    Q_OBJECT
  public:
    explicit CommandQueue(Runner& runner, QObject* parent = nullptr);

    void send(const Command& command, const QString& camera);
    // No write waiting or going out.
    bool isIdle() const { return draining_.isEmpty(); }

  signals:
    // One write's run ended.
    void finished(const QString& key, const Runner::Output& output);
    // The last write of a burst ended.
    void drained();

  private:
    void sendNext(const QString& key);

    struct Queued {
        Command command;
        QString camera;
    };
    Runner& runner_;
    QHash<QString, Queued> pending_;
    QSet<QString> draining_;
};
