#include "ContentView.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "EmptyState.h"
#include "HeaderBar.h"
#include "MessageCapsule.h"
#include "Preview.h"
#include "SettingsForm.h"
#include "SettingsKeys.h"
#include "ShotNaming.h"
#include "Updater.h"
#include "WindowFit.h"
#include "platform/Accessibility.h"
#include "platform/Metrics.h"
#include "platform/Spinner.h"
#include "platform/Windows.h"
#include "platform/Words.h"

ContentView::ContentView(WindowModel& model, QWidget* parent)
    : QWidget(parent),
      camera_(model.camera),
      updater_(model.updater),
      shelf_(model.shelf),
      poller_(model.poller),
      watcher_(model.watcher) {
    showPreview_ = keys::read(keys::SHOW_PREVIEW);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header_ = new HeaderBar(camera_, updater_, showPreview_);
    connect(header_, &HeaderBar::previewToggled, this, &ContentView::setShowPreview);
    layout->addWidget(header_);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    layout->addWidget(divider);
    contentLayout_ = new QVBoxLayout;
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(contentLayout_, 1);

    capsule_ = new MessageCapsule(this);
    capsule_->onClick = [this] { camera_.dismissMessage(); };

    connect(&camera_, &Camera::statusChanged, this, &ContentView::updateContent);
    connect(&camera_, &Camera::messageChanged, capsule_, [this] { placeMessage(); });
    updateContent();
}

ContentView::~ContentView() {
    watcher_.setShown(false);
    poller_.cancel();
    if (updater_) updater_->cancelPoll();
}

void ContentView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // After the rows have their new font too.
    if (event->type() == QEvent::FontChange)
        QMetaObject::invokeMethod(this, &ContentView::fitSizes, Qt::QueuedConnection);
}

void ContentView::setShowPreview(bool on) {
    if (on == showPreview_) return;
    showPreview_ = on;
    keys::write(keys::SHOW_PREVIEW, on);
    header_->setShowPreview(on);
    placePreview();
    fitSizes();
    fitWindow();
}

// The pane for a camera out of reach: what is wrong, and a way to ask again.
QWidget* ContentView::outOfReach(const QString& title, const QString& text) {
    auto* retry = new QPushButton(tr("Try Again"));
    connect(retry, &QPushButton::clicked, this, [this] { camera_.refresh(); });
    return new EmptyState(title, QStringLiteral("video.slash"), text, retry);
}

void ContentView::updateContent() {
    Camera::Status::Kind kind = camera_.status().kind;
    // An unusable camera's pane says why, so a new reason is a new pane.
    QString reason = kind == Camera::Status::unusable || kind == Camera::Status::toolFailed
                         ? camera_.status().message
                         : QString();
    if (shownKind_ == kind && shownReason_ == reason) return;
    shownKind_ = kind;
    shownReason_ = reason;
    QPointer<QWidget> old = content_;
    switch (kind) {
        case Camera::Status::connecting: {
            auto* spinner = new platform::Spinner(32);
            auto* holder = new QWidget;
            auto* center = new QVBoxLayout(holder);
            center->addWidget(spinner, 0, Qt::AlignCenter);
            content_ = holder;
            break;
        }
        case Camera::Status::unplugged:
            content_ = outOfReach(tr("Vuxa Not Found"), platform::words().connectCamera);
            break;
        case Camera::Status::notAnswering:
            content_ = outOfReach(tr("Vuxa Not Answering"),
                                  tr("The camera is attached but does not answer. "
                                     "It is asked again every few seconds; "
                                     "unplugging it and plugging it back in "
                                     "may help."));
            break;
        case Camera::Status::unusable:
            // The reason is the system's, and says what to do about it.
            content_ = outOfReach(tr("Vuxa Can't Be Used"), camera_.status().message);
            break;
        case Camera::Status::toolFailed:
            content_ = outOfReach(
                tr("Camera Tool Not Working"),
                tr("Vuxa Control reaches the camera through its tool, vuxactl, which did not "
                   "run: %1. Reinstalling Vuxa Control should bring it back.")
                    .arg(camera_.status().message));
            break;
        case Camera::Status::connected:
            content_ = buildConnected();
            break;
    }
    contentLayout_->addWidget(content_);
    fitSizes();
    capsule_->raise();
    fitWindow();  // does nothing unless connected
    focusContent(kind == Camera::Status::connected, old);
    if (old) {
        old->hide();
        old->deleteLater();
    }
}

// Keyboard focus never stays nowhere: when what had it went with the old
// content, it moves to the new content's first control. On the first
// connection, unless the user has chosen already, it starts where the Tab
// order does, at the top: the header's first control, then the form.
void ContentView::focusContent(bool connected, const QPointer<QWidget>& old) {
    bool first = connected && !everConnected_;
    everConnected_ = everConnected_ || connected;
    // Straight to the new content while the old still stands: hidden with
    // the focus in it, it would pass the focus down its own controls first.
    if (QWidget* focused = QApplication::focusWidget();
        old && focused && old->isAncestorOf(focused) && isVisible()) {
        content_->show();
        QWidget* next = platform::nextFocusable(content_, nullptr);
        if (!next || !content_->isAncestorOf(next)) next = header_->refreshButton();
        next->setFocus(Qt::OtherFocusReason);
        return;
    }
    QTimer::singleShot(0, content_, [this, first, old, content = content_.data()] {
        // The window's own, which it gets back when it is active again.
        QWidget* focused = window()->focusWidget();
        bool wentWithOld = focused && old && old->isAncestorOf(focused);
        bool chosen = focused && !wentWithOld && focused != header_->refreshButton();
        if (chosen || (focused && !wentWithOld && !first)) return;
        QWidget* start = first && !wentWithOld ? static_cast<QWidget*>(header_) : content;
        if (QWidget* next = platform::nextFocusable(start, nullptr);
            next && start->isAncestorOf(next))
            next->setFocus(Qt::OtherFocusReason);
    });
}

QWidget* ContentView::buildConnected() {
    auto* holder = new QWidget;
    connectedRow_ = new QHBoxLayout(holder);
    connectedRow_->setContentsMargins(0, 0, 0, 0);
    connectedRow_->setSpacing(0);
    auto* form = new SettingsForm(camera_, shelf_);
    connect(form, &SettingsForm::saveShotRequested, this, &ContentView::openNaming);
    form_ = form;
    connectedRow_->addWidget(form_, 1);
    placePreview();
    return holder;
}

// Adds or removes the preview pane beside the form. The form itself stays,
// with its scroll position and whatever has the keyboard focus in it.
void ContentView::placePreview() {
    if (!connectedRow_ || !form_) return;
    if (showPreview_ && !pane_) {
        pane_ = new PreviewPane(camera_);
        auto* divider = new QFrame;
        divider->setFrameShape(QFrame::VLine);
        divider->setFrameShadow(QFrame::Plain);
        divider->setForegroundRole(QPalette::Mid);
        divider_ = divider;
        connectedRow_->insertWidget(0, pane_, 1);
        connectedRow_->insertWidget(1, divider_);
        // A layout shows what joins a visible window only later, and the
        // minimum below counts only what shows.
        if (isVisible()) {
            pane_->show();
            divider_->show();
        }
        connectedRow_->setStretchFactor(form_, 0);
    } else if (!showPreview_ && pane_) {
        delete pane_;
        delete divider_;
        form_->setMinimumWidth(0);
        form_->setMaximumWidth(QWIDGETSIZE_MAX);
        connectedRow_->setStretchFactor(form_, 1);
    }
}

int ContentView::formWidth() const {
    int width = platform::scaled(440, font());
    auto* area = qobject_cast<QScrollArea*>(form_.data());
    if (area && area->widget())
        width = std::max(width, area->widget()->minimumSizeHint().width() +
                                    area->verticalScrollBar()->sizeHint().width());
    return width;
}

// The window may not shrink below what is shown (the form, and the pane's
// minimum beside it), nor need more than the screen has: on a small or
// scaled screen the preview gives way first.
void ContentView::fitSizes() {
    QSize room = screenRoom(window());
    int minWidth = std::min(platform::scaled(440, font()), room.width());
    if (connectedRow_ && form_) {
        if (pane_) {
            // The form whole where it can be; the preview takes what the
            // screen has left, up to its usual minimum.
            int form = std::min(formWidth(), room.width());
            form_->setFixedWidth(form);
            pane_->setMinimumSize(520, std::clamp(room.height() - 120, 0, 300));
            connectedRow_->activate();
            int excess = connectedRow_->parentWidget()->minimumSizeHint().width() - room.width();
            int fromPane = std::clamp(excess, 0, 520);
            pane_->setMinimumWidth(520 - fromPane);
            if (excess > fromPane) form_->setFixedWidth(form - (excess - fromPane));
        }
        connectedRow_->activate();
        minWidth = std::max(minWidth, connectedRow_->parentWidget()->minimumSizeHint().width());
    }
    setMinimumSize(minWidth, std::clamp(room.height(), 240, 480));
}

int ContentView::widthWanted() const {
    if (!showPreview_) return 0;
    // The fitted frame's usual width, or the form whole beside the preview's
    // usual minimum where larger text needs more.
    int gap = std::max(0, style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    return std::max(1180, formWidth() + 520 + 2 * gap);
}

void ContentView::fitWindow() {
    if (showPreview_ && camera_.status().kind == Camera::Status::connected) widenWindow();
}

void ContentView::openNaming() {
    newName_.clear();
    naming_ = true;
    QDialog* dialog = openShotNaming(window(), camera_.runner().tools().keypad,
                                     [this](const QString& name) { newName_ = name; });
    connect(dialog, &QDialog::finished, this, [this](int result) {
        naming_ = false;
        if (result == QDialog::Accepted) camera_.savePreset(newName_);
    });
}

void ContentView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The frame is known now; and a window moved to another screen fits that one.
    if (QWindow* handle = window()->windowHandle(); handle && !screenWatched_) {
        screenWatched_ = true;
        connect(handle, &QWindow::screenChanged, this, &ContentView::fitSizes);
    }
    fitSizes();
    if (!polling_) {
        polling_ = true;
        poller_.start();
        if (updater_) updater_->poll();
    }
    if (window() != stateWatched_) {
        if (stateWatched_) stateWatched_->removeEventFilter(this);
        stateWatched_ = window();
        stateWatched_->installEventFilter(this);
    }
    watcher_.setShown(!window()->isMinimized());
}

void ContentView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    watcher_.setShown(false);
}

// The camera's changes are followed as they happen only while they can be seen.
bool ContentView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == stateWatched_ && event->type() == QEvent::WindowStateChange)
        watcher_.setShown(isVisible() && !window()->isMinimized());
    return QWidget::eventFilter(watched, event);
}

void ContentView::placeMessage() {
    capsule_->place(camera_.message(), camera_.messageTone() == Camera::Tone::confirmation);
}

void ContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeMessage();
}
