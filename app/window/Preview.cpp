/*
 * Finds the camera's video device, checks access, runs the capture and shows its picture or a
 * placeholder. One start goes through lookup, authorize, configure and publish with the token it
 * was given; a newer start or a stop raises token_, and publish drops results that carry an old
 * one. PreviewPane makes the controller on its first show and drives it through follow and pause,
 * while stateChanged comes back to showState, which swaps the widget. Frames bypass the states:
 * the VideoView repaints whenever frames_ changes.
 */
#include "Preview.h"

#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWindow>

#include "Camera.h"
#include "EmptyState.h"
#include "Format.h"
#include "platform/Spinner.h"
#include "platform/Words.h"

// Six lookups have five waits between them, so a device that does not turn up is reported as
// noVideo after about five seconds.
constexpr int LOOKUPS = 6;
constexpr int LOOKUP_WAIT_MS = 1000;
// A calm pace for asking again for a picture another program holds.
constexpr int IN_USE_RETRY_MS = 3000;

Preview::Platform Preview::systemPlatform() {
    return {platform::videoDevices, platform::videoDevicesListed, platform::videoNode,
            [](const platform::VideoDevice& device) { return platform::cameraAccess(device.node); },
            platform::requestCameraAccess};
}

Preview::Preview(QObject* parent) : Preview(systemPlatform(), parent) {}

// frames_ must stay declared before capture_: the capture is given its address here, and members
// are destroyed in reverse order, the capture first.
Preview::Preview(Platform platform, QObject* parent)
    : QObject(parent), platform_(std::move(platform)), capture_(&frames_, this) {
    // A capture that fails while running leaves no picture to show. One whose
    // picture had come is asked for once more: the camera may be had another
    // way now (its PipeWire node went, the device itself is still there).
    connect(&capture_, &platform::VideoCapture::failed, this, [this] {
        if (state_ != State::running) return;
        bool flowed = capture_.delivered();
        capture_.stop();
        if (!flowed) return captureFailed(token_);
        // state_ stays running during this second try and a success publishes nothing, so the
        // VideoView is kept; only a failure changes what is shown.
        capture_.start(device_, [this, token = token_](bool playing) {
            if (!playing) captureFailed(token);
        });
    });
    wait_.setSingleShot(true);
    wait_.setTimerType(Qt::PreciseTimer);
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, [this] {
        // stop() leaves the state idle, and a capture that came through leaves it running; a retry
        // that fires after either does nothing.
        if (state_ != State::inUse) return;
        capture_.start(device_, [this, token = token_](bool playing) {
            if (playing) return publish(token, State::running);
            captureFailed(token);
        });
    });
}

Preview::~Preview() = default;

std::optional<platform::VideoDevice> Preview::findVuxa(
    const QList<platform::VideoDevice>& devices) {
    for (const platform::VideoDevice& device : devices) {
        if (!device.external) continue;
        if (device.name.contains(QLatin1String("vuxa"), Qt::CaseInsensitive)) return device;
    }
    return std::nullopt;
}

std::optional<platform::VideoDevice> Preview::findNode(const QList<platform::VideoDevice>& devices,
                                                       const QString& node) {
    // Without this guard an empty node could match a listed device whose own node is empty.
    if (node.isEmpty()) return std::nullopt;
    for (const platform::VideoDevice& device : devices)
        if (device.node == node) return device;
    return std::nullopt;
}

// The first lookup runs inside this call. Raising the token before it makes the steps of an
// earlier start stale, and cancelled_ has to be cleared because PreviewPane::follow calls
// cancelSearch just before.
void Preview::start(std::optional<QString> node) {
    node_ = std::move(node);
    quint64 token = ++token_;
    cancelled_ = false;
    lookups_ = 0;
    lookup(token, LOOKUPS);
}

// Shortens the search without dropping it: the lookups left still run, with zero waits, and still
// end in a result. Restarting the active timer keeps its connection to the next lookup.
void Preview::cancelSearch() {
    cancelled_ = true;
    if (wait_.isActive()) wait_.start(0);
}

void Preview::lookup(quint64 token, int remaining) {
    if (token != token_) return;
    lookups_++;
    QList<platform::VideoDevice> devices = platform_.videoInputs();
    std::optional<platform::VideoDevice> device =
        node_ ? findNode(devices, *node_) : findVuxa(devices);
    // Where the list is complete, the node itself is asked about only at remaining == 1, after the
    // list had its chances. An empty node_ is not asked about at all and runs out into noVideo.
    if (!device && node_ && !node_->isEmpty() && (remaining <= 1 || !platform_.inputsListed()))
        device = platform_.node(*node_);
    if (device) return authorize(token, *device);
    if (remaining <= 1) return publish(token, State::noVideo);
    // A start that replaced a waiting one leaves that one's connection on the timer; it is removed
    // here, or one timeout would call both lookups.
    wait_.disconnect(this);
    connect(
        &wait_, &QTimer::timeout, this, [this, token, remaining] { lookup(token, remaining - 1); },
        Qt::SingleShotConnection);
    wait_.start(cancelled_ ? 0 : LOOKUP_WAIT_MS);
}

// The request may be answered after this returns, so decide owns a copy of the device and compares
// the token again. Access is read afresh there, and anything but authorized, still undecided
// included, becomes denied.
void Preview::authorize(quint64 token, const platform::VideoDevice& device) {
    auto decide = [this, token, device] {
        if (token != token_) return;
        if (platform_.access(device) != platform::CameraAccess::authorized)
            return publish(token, State::denied);
        configure(token, device);
    };
    if (platform_.access(device) == platform::CameraAccess::notDetermined)
        platform_.requestAccess(decide);
    else
        decide();
}

void Preview::configure(quint64 token, const platform::VideoDevice& device) {
    device_ = device.node;
    // A new input replaces the old one, also while a capture runs.
    capture_.start(device.node, [this, token](bool playing) {
        if (!playing) return captureFailed(token);
        publish(token, State::running);
    });
}

// Ends the first try, the restart and a retry alike. While the device stays busy the timer is
// armed again each time, and because publish finds inUse already set, no stateChanged comes and
// the placeholder is not rebuilt every three seconds.
void Preview::captureFailed(quint64 token) {
    if (!capture_.busy()) return publish(token, State::noVideo);
    retry_.start(IN_USE_RETRY_MS);
    publish(token, State::inUse);
}

void Preview::publish(quint64 token, State state) {
    if (token != token_) return;
    if (state_ != state) {
        // Set before the signal, since showState reads state() from inside it. startFinished below
        // comes for every result with a current token, changed state or not.
        state_ = state;
        emit stateChanged();
    }
    emit startFinished();
}

void Preview::stop() {
    ++token_;  // whatever start is under way is dropped
    wait_.stop();
    retry_.stop();
    capture_.stop();
    frames_.clear();
    if (state_ != State::idle) {
        state_ = State::idle;
        emit stateChanged();
    }
}

// ---- VideoView

VideoView::VideoView(platform::VideoFrames* frames, QWidget* parent)
    : QWidget(parent), frames_(frames) {
    // Qt no longer clears the widget before a paint, so paintEvent has to cover every pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(frames, &platform::VideoFrames::changed, this, qOverload<>(&QWidget::update));
}

QSize VideoView::devicePixels() const {
    qreal ratio = devicePixelRatioF();
    return QSize(qRound(width() * ratio), qRound(height() * ratio));
}

void VideoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // In device pixels: a frame the capture fitted to the pane is copied as
    // it is, only one of another size is scaled.
    QSize pane = devicePixels();
    // Asked for here, where a resize, a show and another screen's scale all
    // lead: the last changes the device pixels without a resize.
    frames_->showWithin(pane);
    if (qreal ratio = devicePixelRatioF(); ratio != 1)
        painter.setTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    const QImage& image = frames_->current();
    // A 1920 by 1080 frame in a 1600 by 1200 pane is fitted to 1600 by 900 with its corner at (0,
    // 150), which leaves a bar of 150 above and below. With no frame the fitted rectangle is empty
    // and the bars are the whole pane.
    QSize fitted = image.isNull() ? QSize() : image.size().scaled(pane, Qt::KeepAspectRatio);
    QPoint corner((pane.width() - fitted.width()) / 2, (pane.height() - fitted.height()) / 2);
    // Black around the picture only: it covers the rest.
    for (const QRect& bar : QRegion(QRect(QPoint(), pane)) - QRegion(QRect(corner, fitted)))
        painter.fillRect(bar, Qt::black);
    if (image.isNull()) return;
    if (fitted == image.size()) {
        painter.drawImage(corner, image);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(corner, fitted), image);
    }
    framesShown_++;
}

// ---- PreviewPane

static QPalette darkPalette(QPalette p) {
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, QColor(235, 235, 235));
    p.setColor(QPalette::Button, QColor(60, 60, 62));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Mid, QColor(90, 90, 90));
    return p;
}

PreviewPane::PreviewPane(Camera& camera, QWidget* parent)
    : PreviewPane(camera, Preview::systemPlatform(), parent) {}

PreviewPane::PreviewPane(Camera& camera, Preview::Platform platform, QWidget* parent)
    : QWidget(parent), camera_(camera), platform_(std::move(platform)) {
    setPalette(darkPalette(palette()));
    setAutoFillBackground(true);
    setAccessibleName(tr("Camera Video"));
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    connect(&camera_, &Camera::statusChanged, this, &PreviewPane::follow);
    connect(&camera_, &Camera::camerasChanged, this, &PreviewPane::follow);
}

PreviewPane::~PreviewPane() {
    if (!preview_) return;
    // Cut off first: stop() may emit stateChanged, and showState would then build widgets in a
    // pane being destroyed.
    preview_->disconnect(this);
    preview_->stop();
}

void PreviewPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!preview_) {
        // One controller per appearance of the pane.
        preview_ = std::make_unique<Preview>(platform_);
        connect(preview_.get(), &Preview::stateChanged, this, &PreviewPane::showState);
    }
    // A window on a workspace out of sight is unmapped, not hidden: its
    // widgets hear nothing, its window is no longer exposed.
    if (QWindow* window = this->window()->windowHandle(); window && window != window_) {
        if (window_) window_->removeEventFilter(this);
        window_ = window;
        window_->installEventFilter(this);
    }
    // pause() silenced the controller, so the widget left from before may not match the state; it
    // is drawn anew before follow starts anything.
    showState();
    follow();
}

void PreviewPane::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    pause();
}

bool PreviewPane::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends Expose both when a window comes into view and when it goes out of it, so isExposed
    // decides which it was.
    if (watched == window_ && event->type() == QEvent::Expose && isVisible()) {
        if (seen())
            follow();
        else
            pause();
    }
    return QWidget::eventFilter(watched, event);
}

// The camera is held only while its picture can be seen.
bool PreviewPane::seen() const {
    return isVisible() && window_ && window_->isExposed();
}

void PreviewPane::pause() {
    // Forgotten so that the next follow starts again even when connection and node are the same as
    // before.
    key_.reset();
    if (!preview_) return;
    // No widgets are built while hidden (the window may be closing); the
    // next show draws the state.
    QSignalBlocker quiet(preview_.get());
    preview_->stop();
}

void PreviewPane::follow() {
    if (!preview_ || !seen()) return;
    bool connected = camera_.status().kind == Camera::Status::connected;
    // The current camera's own video device; unknown when the tool lists no cameras.
    std::optional<QString> node;
    // No camera info leaves node unset, which makes the controller search by name; a known but
    // empty node means no device, so the two must stay apart in the key.
    if (std::optional<CameraInfo> info = camera_.currentCameraInfo()) node = info->node;
    auto key = std::pair{connected, node};
    if (key_ == key) return;
    key_ = key;
    preview_->cancelSearch();  // the previous run's remaining waits end now
    if (connected)
        preview_->start(node);
    else
        preview_->stop();
}

void PreviewPane::showState() {
    if (shown_) shown_->deleteLater();
    QWidget* content = nullptr;
    switch (preview_->state()) {
        case Preview::State::idle: {
            content = new QWidget(this);
            auto* center = new QVBoxLayout(content);
            center->addWidget(new platform::Spinner(16, Qt::white), 0, Qt::AlignCenter);
            break;
        }
        case Preview::State::running:
            content = new VideoView(preview_->frames(), this);
            break;
        case Preview::State::noVideo:
            content = new EmptyState(tr("No Video"), QStringLiteral("video.slash"),
                                     platform::words().noVideo, nullptr, this);
            break;
        case Preview::State::inUse:
            content = new EmptyState(tr("Camera In Use"), QStringLiteral("video.slash"),
                                     tr("Another app is showing this camera\u2019s "
                                        "picture. The controls still work."),
                                     nullptr, this);
            break;
        case Preview::State::denied: {
            QPushButton* open = nullptr;
            // Where the platform has no such wording, open stays null and the placeholder is made
            // without a button.
            if (platform::words().privacySettings) {
                open = new QPushButton(tr("Open Settings"));
                connect(open, &QPushButton::clicked, this,
                        [] { platform::openCameraPrivacySettings(); });
            }
            content = new EmptyState(tr("Camera Access Off"), QStringLiteral("lock.fill"),
                                     platform::words().accessDenied, open, this);
            break;
        }
    }
    shown_ = content;
    layout()->addWidget(content);
}
