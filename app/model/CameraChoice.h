// Which attached camera a camera model addresses after a listing: the
// user's choice while it is attached, else the one shown before, else the
// first; and which cameras arrived. Pure functions of the lists and the
// choice, so that the rules are tested on their own.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "CameraInfo.h"

struct CameraPick {
    QString next;           // the camera to address; empty for none
    bool remember = false;  // nothing was chosen yet: `next` becomes the choice
};

CameraPick pickCamera(const QList<CameraInfo>& now, const QString& chosen, const QString& current);

// The cameras of `now` that arrived: not attached `before` (no look before:
// all of them), or at one of the USB ports that went meanwhile.
QSet<QString> arrivals(const std::optional<QSet<QString>>& before, const QList<CameraInfo>& now,
                       const QSet<QString>& gonePorts);
