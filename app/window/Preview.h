// The live preview: a controller that finds the camera's video device,
// checks camera access and runs a capture session, and the pane that shows
// its picture or says why there is none.
#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/CameraAccess.h"
#include "platform/VideoCapture.h"
#include "platform/VideoDevices.h"

class Camera;

class Preview : public QObject {
    Q_OBJECT
  public:
    // `inUse`: another program holds the camera's picture; it is asked for
    // again every few seconds and shows by itself once that program lets go.
    enum class State { idle, running, noVideo, denied, inUse };

    // The platform underneath, replaceable where a test needs a fault.
    struct Platform {
        std::function<QList<platform::VideoDevice>()> videoInputs;
        // Whether `videoInputs` lists every device, and the device at a node
        // it does not list.
        std::function<bool()> inputsListed;
        std::function<std::optional<platform::VideoDevice>(const QString&)> node;
        std::function<platform::CameraAccess(const platform::VideoDevice&)> access;
        std::function<void(std::function<void()>)> requestAccess;
    };
    static Platform systemPlatform();

    explicit Preview(QObject* parent = nullptr);
    Preview(Platform platform, QObject* parent = nullptr);
    ~Preview() override;

    State state() const { return state_; }
    // The newest frame of the running capture, or none.
    platform::VideoFrames* frames() { return &frames_; }

    // Finds the device (up to six lookups a second apart), checks access and
    // starts the session; `state` changes only when the outcome is known.
    // `node` is the camera's own video device as vuxactl names it (empty:
    // it has none); without one known, the first device named "vuxa" is taken.
    // A node the list leaves out is taken as it is where nothing lists it
    // (no udev), or at the last lookup.
    void start(std::optional<QString> node = std::nullopt);
    // Stops the session and goes `idle` at once; a start under way is dropped.
    void stop();
    // Ends the remaining waits of a search under way at once.
    void cancelSearch();

    int lookups() const { return lookups_; }  // of the last start

    // The first external device whose name contains "vuxa", in any case.
    static std::optional<platform::VideoDevice> findVuxa(
        const QList<platform::VideoDevice>& devices);
    // The device at the camera's node: with several cameras of one name, only
    // the node tells them apart.
    static std::optional<platform::VideoDevice> findNode(
        const QList<platform::VideoDevice>& devices, const QString& node);

  signals:
    void stateChanged();
    void startFinished();

  private:
    void lookup(quint64 token, int remaining);
    void authorize(quint64 token, const platform::VideoDevice& device);
    void configure(quint64 token, const platform::VideoDevice& device);
    void publish(quint64 token, State state);
    // What a capture that did not start, or stopped, leaves to show.
    void captureFailed(quint64 token);

    Platform platform_;
    State state_ = State::idle;
    platform::VideoFrames frames_;
    platform::VideoCapture capture_;
    QTimer wait_;
    QTimer retry_;       // while another program holds the picture
    QString device_;     // the node being shown, or asked for again
    quint64 token_ = 0;  // a start whose token is stale has been stopped
    std::optional<QString> node_;
    bool cancelled_ = false;
    int lookups_ = 0;
};

// Paints a capture's newest frame at its own aspect ratio, letterboxed.
class VideoView : public QWidget {
    Q_OBJECT
  public:
    explicit VideoView(platform::VideoFrames* frames, QWidget* parent = nullptr);
    quint64 framesShown() const { return framesShown_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QSize devicePixels() const;
    platform::VideoFrames* frames_;
    quint64 framesShown_ = 0;
};

// Black pane beside the form: progress, the picture, or a placeholder. It
// starts its controller while the camera is connected and stops it otherwise.
class PreviewPane : public QWidget {
    Q_OBJECT
  public:
    explicit PreviewPane(Camera& camera, QWidget* parent = nullptr);
    PreviewPane(Camera& camera, Preview::Platform platform, QWidget* parent = nullptr);
    ~PreviewPane() override;

    Preview* preview() const { return preview_.get(); }
    QWidget* shown() const { return shown_; }

  protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow();
    void pause();
    bool seen() const;
    void showState();

    Camera& camera_;
    Preview::Platform platform_;
    std::unique_ptr<Preview> preview_;
    std::optional<std::pair<bool, std::optional<QString>>>
        key_;  // connected and node, when last followed
    QPointer<QWidget> shown_;
    QPointer<QWindow> window_;  // the top-level window watched for being seen
};
