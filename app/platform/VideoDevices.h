// The platform's video devices. Here GStreamer: its device monitor names
// each device by its node (the path vuxactl reports for the camera), so the
// picture shown is the chosen camera's own, even beside another camera of
// the same name.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform {

struct VideoDevice {
    QString node;          // "/dev/video0", or the simulated camera's "vuxa-sim:..."
    QString name;          // as the device describes itself
    bool external = true;  // not a camera built into the computer
    bool shared = false;   // the session's PipeWire offers it: others take its picture too

    bool operator==(const VideoDevice&) const = default;
};

// The video sources attached now.
QList<VideoDevice> videoDevices();
// Whether the device list is complete: GStreamer lists only the video nodes
// udev has set up, and without udev running it lists none.
bool videoDevicesListed();
// The V4L2 capture node at `node` ("/dev/video2") as a device, whether or
// not anything lists it; none when it is not one.
std::optional<VideoDevice> videoNode(const QString& node);

// The sources a picture of `node` can be taken from, best first: each a
// GStreamer element's factory and the properties its device gave it
// ("device=/dev/video2"), for the capture process to make it from.
struct VideoSources {
    std::vector<QStringList> sources;
    int shared = -1;             // the one through PipeWire, if any
    bool offeredShared = false;  // the session's PipeWire lists the camera
};
VideoSources videoSources(const QString& node);
// PipeWire's provider (1.4) keeps listing a node after it went: where a
// picture from PipeWire failed, the providers list afresh.
void relistVideoDevices();

}  // namespace platform
