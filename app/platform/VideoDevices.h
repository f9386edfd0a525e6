// The platform's video devices and a capture of one into a video sink. Here
// GStreamer: its device monitor names each device by its node (the path
// vuxactl reports for the camera), so the picture shown is the chosen
// camera's own, even beside another camera of the same name.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QVideoFrame;
class QVideoSink;

namespace platform {

struct VideoDevice {
    QString node;          // "/dev/video0", or the simulated camera's "vuxa-sim:..."
    QString name;          // as the device describes itself
    bool external = true;  // not a camera built into the computer
    bool shared = false;   // the session's PipeWire offers it: others take its picture too

    bool operator==(const VideoDevice&) const = default;
};

// Picks Qt Multimedia's backend before the application starts, unless the
// environment names one: the picture comes through GStreamer of our own, and
// Qt's GStreamer backend (Qt 6.4's default) would watch the same devices a
// second time, which PipeWire 0.3's device provider does not take cleanly
// (it frees a gone camera's device twice). FFmpeg's where the system has it,
// else whatever Qt has.
void chooseMediaBackend();

// The video sources attached now.
QList<VideoDevice> videoDevices();
// Whether the device list is complete: GStreamer lists only the video nodes
// udev has set up, and without udev running it lists none.
bool videoDevicesListed();
// The V4L2 capture node at `node` ("/dev/video2") as a device, whether or
// not anything lists it; none when it is not one.
std::optional<VideoDevice> videoNode(const QString& node);

// Runs one device's picture into a sink, converted to 32-bit BGRx frames.
// The pipeline's state changes (which open the device, and let go of it)
// run on threads of their own: a device stuck in its driver never holds the
// window's.
class VideoCapture : public QObject {
    Q_OBJECT
  public:
    struct Pipeline;

    explicit VideoCapture(QVideoSink* sink, QObject* parent = nullptr);
    ~VideoCapture() override;

    // Starts the device's picture; `done` hears, on this thread, whether it
    // plays (false when the device is gone or refuses to start), unless a
    // stop or another start comes first. A V4L2 node no device provider
    // lists is opened directly.
    void start(const QString& node, std::function<void(bool)> done);
    void stop();
    // Whether the last start that failed, or the last failure of a running
    // capture, was because another program holds the device.
    bool busy() const { return busy_; }
    // Whether the running (or last) capture has shown a frame.
    bool delivered() const { return delivered_; }

    // From the streaming and state threads, on this object's thread: a
    // frame; an error of the running pipeline; the end of a start.
    void deliver(const QVideoFrame& frame);
    void fail(bool busy);
    void startEnded(const std::shared_ptr<Pipeline>& relay, bool viaPipeWire);

  signals:
    // The running capture failed: the device went away or errored, or its
    // picture stopped coming (a PipeWire node that went away says nothing).
    void failed();

  private:
    QVideoSink* sink_;
    std::shared_ptr<Pipeline> current_;  // the running (or starting) capture's
    std::function<void(bool)> done_;
    bool running_ = false;
    QString node_;  // of the running (or last) capture
    bool busy_ = false;
    bool delivered_ = false;
    bool shared_ = false;  // the running capture takes its picture through PipeWire
    QTimer stalled_;
};

}  // namespace platform
