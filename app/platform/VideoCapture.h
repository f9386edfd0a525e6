// A capture of one video device, taken by a process of its own
// (vuxa-capture): whatever GStreamer keeps of a device that went away, and a
// device stuck in its driver, stay with that process, which ends (or is
// ended) when the capture stops. Nothing here waits on it.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

namespace platform {

// The newest frame of a capture: an image over the shared memory the capture
// wrote it in, not a copy. The capture writes no slot that an image of it
// still holds, so whoever keeps a frame takes a slot from it: keep the
// newest, through this, and let older ones go.
class VideoFrames : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    const QImage& current() const { return current_; }
    void clear();
    // The device pixels the frames are shown within: the capture scales them
    // to fit, their shape kept, so that they are painted as they come.
    // Empty: at their own size.
    void showWithin(QSize box);
    QSize shownWithin() const { return box_; }

  signals:
    void changed();
    void boxChanged();

  private:
    friend class VideoCapture;
    void show(QImage frame);
    QImage current_;
    QSize box_;
};

class VideoCapture : public QObject {
    Q_OBJECT
  public:
    struct Process;

    explicit VideoCapture(VideoFrames* frames, QObject* parent = nullptr);
    ~VideoCapture() override;

    // Starts the device's picture, its frames 32-bit RGB images; `done`
    // hears, on this thread, whether it plays (false when the device is gone
    // or refuses to start), unless a stop or another start comes first. A
    // V4L2 node no device provider lists is opened directly.
    void start(const QString& node, std::function<void(bool)> done);
    void stop();
    // Whether the last start that failed, or the last failure of a running
    // capture, was because another program holds the device.
    bool busy() const { return busy_; }
    // Whether the running (or last) capture has shown a frame.
    bool delivered() const { return delivered_; }

    // Where the capture program is: VUXA_CAPTURE, else beside this program,
    // else where the build put it.
    static QString program();

  signals:
    // The running capture failed: the device went away or errored, or its
    // picture stopped coming (a PipeWire node that went away says nothing).
    void failed();

  private:
    void read();
    void sendBox();
    void started(bool playing, bool busy, int source);
    void fail(bool busy);

    VideoFrames* frames_;
    std::unique_ptr<Process> process_;  // the running (or starting) capture's
    std::function<void(bool)> done_;
    quint64 starts_ = 0;  // a queued outcome of an older start is dropped
    bool running_ = false;
    QString node_;  // of the running (or last) capture
    bool busy_ = false;
    bool delivered_ = false;
    int sharedSource_ = -1;       // which source the running capture came through PipeWire by
    bool offeredShared_ = false;  // PipeWire listed the camera at the start
    bool shared_ = false;         // the running capture takes its picture through PipeWire
    QTimer stalled_;
};

}  // namespace platform
