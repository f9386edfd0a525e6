#include "CameraLink.h"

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

void CameraLink::writeEnded(const QString& key, const Runner::Output& result) {
    if (!result.ok) {
        ToolFailure why = result.failure();
        if (!restore_.noteFailure(key, why)) emit writeFailed(key, why);
    } else {
        emit written(key);
    }
    restore_.noteEnded(key);
}
