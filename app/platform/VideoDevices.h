// The platform's video devices and a capture of one into a video sink. Here
// GStreamer: its device monitor names each device by its node (the path
// vuxactl reports for the camera), so the picture shown is the chosen
// camera's own, even beside another camera of the same name.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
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
class VideoCapture : public QObject {
    Q_OBJECT
  public:
    explicit VideoCapture(QVideoSink* sink, QObject* parent = nullptr);
    ~VideoCapture() override;

    // False when the device is gone or refuses to start. A V4L2 node no
    // device provider lists is opened directly.
    bool start(const QString& node);
    void stop();
    // Whether the last start that failed, or the last failure of a running
    // capture, was because another program holds the device.
    bool busy() const { return busy_; }
    // Whether the running (or last) capture has shown a frame.
    bool delivered() const { return delivered_; }

    // A frame from the streaming thread, on this object's thread.
    void deliver(const QVideoFrame& frame);

  signals:
    // The running capture failed: the device went away or errored, or its
    // picture stopped coming (a PipeWire node that went away says nothing).
    void failed();

  private:
    struct Pipeline;
    QVideoSink* sink_;
    Pipeline* pipeline_ = nullptr;
    QString node_;  // of the running (or last) capture
    bool busy_ = false;
    bool delivered_ = false;
    bool shared_ = false;  // the running capture takes its picture through PipeWire
    QTimer stalled_;
};

}  // namespace platform
