/*
 * Ties one camera's runner, write queue and restore together. A write is noted by the restore,
 * queued, run, and reported back through writeEnded. A listing is decoded, given a fate and, only
 * when taken, passed to the caller and then the restore.
 */
#include "CameraLink.h"

#include "CameraChoice.h"
#include "ToolOutput.h"

// The queue keeps a reference to runner_, so runner_ has to stay declared before it. The restore's
// writes go through send like the user's, so they coalesce under the same keys.
CameraLink::CameraLink(Tools tools, QObject* parent)
    : QObject(parent),
      runner_(std::move(tools)),
      queue_(runner_),
      restore_([this](const QString& name, const Value& value) {
          emit restoring(name, value);
          send(commands::write(name, value));
      }) {
    connect(&queue_, &CommandQueue::finished, this, &CameraLink::writeEnded);
    connect(&queue_, &CommandQueue::drained, this, &CameraLink::drained);
}

void CameraLink::setCamera(const QString& id) {
    camera_ = id;
    // Outdates listings still being read: one begun at generation 3 finds 4 on return and ends as
    // otherCamera.
    ++generation_;
    restore_.setCamera(id);
}

void CameraLink::send(const Command& command) {
    restore_.noteWrite(command.key);
    queue_.send(command, camera_);
}

void CameraLink::run(Tool tool, const QStringList& arguments, QObject* context,
                     Runner::Callback done) {
    runner_.run(tool, arguments, camera_, context, std::move(done));
}

void CameraLink::list(QObject* context, Runner::Callback done) {
    run(Tool::vuxactl, {QStringLiteral("--json")}, context, std::move(done));
}

void CameraLink::intake(QObject* context, std::function<bool(const Controls&)> take,
                        std::function<void(const Listing&)> done) {
    list(context, [this, generation = generation_, take = std::move(take),
                   done = std::move(done)](const Runner::Output& result) {
        Listing listing;
        listing.result = result;
        std::optional<Controls> controls =
            result.ok ? decodeListing(result.out.toUtf8()) : std::nullopt;
        // The order matters. A change of camera is tested first, so even a failed run is not
        // blamed on the new camera; pending writes are tested last, so failed and garbled are
        // reported even while writes go out.
        if (generation != generation_)
            listing.fate = Listing::otherCamera;
        else if (!result.ok)
            listing.fate = Listing::failed;
        else if (!controls)
            listing.fate = Listing::garbled;
        else if (!isIdle())
            listing.fate = Listing::stale;
        else
            listing.fate = Listing::taken;
        if (listing.fate == Listing::taken) {
            listing.controls = *controls;
            // `take` runs first, since its answer is an argument of the restore's call.
            restore_.afterListing(listing.controls, take(listing.controls));
        }
        done(listing);
    });
}

void CameraLink::look(QObject* context, std::function<void(const Look&)> done) {
    runner_.run(Tool::vuxactl, {QStringLiteral("cameras"), QStringLiteral("--json")}, QString(),
                context, [this, done = std::move(done)](const Runner::Output& result) {
                    Look look;
                    look.result = result;
                    look.cameras = result.ok ? decodeCameras(result.out.toUtf8()) : std::nullopt;
                    // A failed look leaves attached_ and gonePorts_ untouched, so the next good
                    // one still compares against the last known state.
                    if (!look.cameras) return done(look);
                    look.arrived =
                        arrivals(attached_, *look.cameras, std::exchange(gonePorts_, {}));
                    attached_.emplace();
                    for (const CameraInfo& camera : *look.cameras) attached_->insert(camera.id);
                    done(look);
                });
}

void CameraLink::noteGone(const QStringList& ports) {
    for (const QString& port : ports) gonePorts_.insert(port);
}

void CameraLink::writeEnded(const QString& key, const Runner::Output& result) {
    if (!result.ok) {
        ToolFailure why = result.failure();
        if (!restore_.noteFailure(key, why)) emit writeFailed(key, why);
    } else {
        emit written(key);
    }
    // Runs after success and failure alike, and last, so noteFailure is asked before the restore
    // hears that the write ended.
    restore_.noteEnded(key);
}
