// Which attached camera a camera model addresses after a listing: the
// user's choice while it is attached, else the one shown before, else the
// first. A pure function of the lists and the choice, so that the rule is
// tested on its own.
#pragma once

#include <QList>
#include <QString>

#include "CameraInfo.h"

struct CameraPick {
    QString next;           // the camera to address; empty for none
    bool remember = false;  // nothing was chosen yet: `next` becomes the choice
    bool arrived = false;   // `next` was not attached at the last listing
};

CameraPick pickCamera(const QList<CameraInfo>& before, const QList<CameraInfo>& now,
                      const QString& chosen, const QString& current);
