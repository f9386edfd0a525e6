// One camera's link to the tool, wired once for the window's model and the
// keeper: a runner, the writes coalesced per key, and the restore of the
// camera's kept values, which is told of every write and writes through the
// same queue. Every run is addressed to the link's camera.
#pragma once

#include <QObject>
#include <QSet>
#include <functional>
#include <optional>

#include "CameraInfo.h"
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

    // A listing taken in: decoded, and, unless it is stale (writes went out
    // while it was read, and their drain lists again) or of a camera no
    // longer the link's, given to `take` (which says whether the camera is
    // newly back) and then to the restore; `done` hears every fate.
    struct Listing {
        enum Fate { taken, stale, otherCamera, garbled, failed };
        Fate fate = failed;
        Controls controls;
        Runner::Output result;
    };
    void intake(QObject* context, std::function<bool(const Controls&)> take,
                std::function<void(const Listing&)> done);

    // The attached cameras listed (`vuxactl cameras --json`): those not
    // attached at the last look, or at a port that went since, arrived.
    struct Look {
        std::optional<QList<CameraInfo>> cameras;  // none: an older tool, or a failure
        QSet<QString> arrived;
        Runner::Output result;
    };
    void look(QObject* context, std::function<void(const Look&)> done);
    // USB ports that went: a camera back at one before the next look has
    // still been away.
    void noteGone(const QStringList& ports);
    // At the next look every camera counts as arrived (login, wake), or
    // the one camera `id`.
    void forgetAttached() { attached_.reset(); }
    void forgetAttached(const QString& id) {
        if (attached_) attached_->remove(id);
    }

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
    quint64 generation_ = 0;                 // one more at each change of camera
    std::optional<QSet<QString>> attached_;  // at the last look; none: everyone arrives
    QSet<QString> gonePorts_;                // since the last look
};
