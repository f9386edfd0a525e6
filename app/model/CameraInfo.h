// One attached camera, as the tool lists it.
#pragma once

#include <QString>

// One attached camera as `vuxactl cameras --json` lists it.
struct CameraInfo {
    QString id;  // its serial number, else (none, or shared) its USB port path
    QString name;
    QString node;  // the video device its picture comes from; empty if none
    QString backend;
    QString port;   // its USB port path ("1-4.2")
    QString error;  // why it cannot be used; empty when it can

    bool operator==(const CameraInfo&) const = default;
};
