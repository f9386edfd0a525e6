// One camera's link to the tool, wired once for the window's model and the
// keeper: a runner, the writes coalesced per key, and the restore of the
// camera's kept values, which is told of every write and writes through the
// same queue. Every run is addressed to the link's camera.
#pragma once

#include <QObject>

#include "CommandQueue.h"
#include "KeptRestore.h"
#include "Runner.h"

class CameraLink : public QObject {
    Q_OBJECT
  public:
    explicit CameraLink(Tools tools, QObject* parent = nullptr);

    Runner& runner() { return runner_; }
    KeptRestore& restore() { return restore_; }
    const KeptRestore& restore() const { return restore_; }

    // The camera runs queued from now on are for; writes already queued
    // still reach the camera they were meant for. Nothing of the last
    // camera's restore carries over.
    void setCamera(const QString& id);

    // No write waiting or going out.
    bool isIdle() const { return queue_.isIdle(); }

    // A write to the camera, noted by the restore before it goes out.
    void send(const Command& command);
    // A run of `tool` for the camera, in turn with the writes.
    void run(Tool tool, const QStringList& arguments, QObject* context, Runner::Callback done);
    // One `vuxactl --json` listing of the camera.
    void list(QObject* context, Runner::Callback done);

  signals:
    // The restore writes a kept value back (just before it goes out).
    void restoring(const QString& name, const Value& value);
    // A write went through.
    void written(const QString& key);
    // A write failed that was not the restore's (the restore reports its own).
    void writeFailed(const QString& key, const ToolFailure& why);
    // The last write of a burst ended.
    void drained();

  private:
    void writeEnded(const QString& key, const Runner::Output& result);

    Runner runner_;
    CommandQueue queue_;
    KeptRestore restore_;
    QString camera_;
};
