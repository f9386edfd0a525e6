#include "ContentView.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "Preview.h"
#include "Rows.h"
#include "messages.h"
#include "platform/Accessibility.h"
#include "platform/Icons.h"
#include "platform/Metrics.h"
#include "platform/Spinner.h"
#include "platform/Windows.h"
#include "platform/Words.h"

static const char SHOW_PREVIEW_KEY[] = "showPreview";

class StatusDot : public QWidget {
  public:
    StatusDot() { setFixedSize(10, 10); }
    void setColor(const QColor& color) {
        color_ = color;
        update();
    }
    QColor color() const { return color_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawEllipse(rect());
    }

  private:
    QColor color_;
};

// The transient message: a red pill at the bottom centre; a click dismisses it.
// A text shown in at most two lines: what does not fit ends the second line
// with an ellipsis, and the whole text is the tooltip.
class TwoLineLabel : public QLabel {
  public:
    void setFullText(const QString& text) {
        full_ = text;
        setToolTip(text);
        // What a screen reader says in full, and announces when it changes.
        if (accessibleName() != text) setAccessibleName(text);
        relayout();
    }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        relayout();
    }

  private:
    void relayout() {
        int width = std::max(1, contentsRect().width());
        QTextLayout layout(full_, font());
        layout.beginLayout();
        QStringList lines;
        while (lines.size() < 2) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            int start = line.textStart();
            // The second line takes the rest, elided to fit.
            QString text =
                lines.size() == 1 ? full_.mid(start) : full_.mid(start, line.textLength());
            lines << fontMetrics().elidedText(text.trimmed(), Qt::ElideRight, width);
        }
        layout.endLayout();
        QString shown = lines.join(QLatin1Char('\n'));
        if (shown != text()) setText(shown);
    }
    QString full_;
};

class MessageCapsule : public QWidget {
  public:
    explicit MessageCapsule(QWidget* parent) : QWidget(parent) {
        label_ = new QLabel(this);
        label_->setWordWrap(true);
        label_->setAlignment(Qt::AlignCenter);
        QPalette white = label_->palette();
        white.setColor(QPalette::WindowText, Qt::white);
        label_->setPalette(white);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 8, 14, 8);
        layout->addWidget(label_);
        opacity_ = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(opacity_);
        hide();
        platform::markAsAlert(this);
    }
    QString text() const { return label_->text(); }
    // One line when it fits in `maxWidth`, else wrapped within it.
    void setText(const QString& text, int maxWidth) {
        label_->setText(text);
        if (accessibleName() != text) setAccessibleName(text);
        int oneLine = label_->fontMetrics().horizontalAdvance(text) + 28 + 2;
        label_->setWordWrap(oneLine > maxWidth);
        setMaximumWidth(maxWidth);
        if (label_->wordWrap())
            label_->setFixedWidth(maxWidth - 28);
        else
            label_->setMinimumWidth(0), label_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    std::function<void()> onClick;
    QGraphicsOpacityEffect* opacity() const { return opacity_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(0.85);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.fillPath(pill, QColor(0xd7, 0x26, 0x1e));
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && onClick) onClick();
    }

  private:
    QLabel* label_;
    QGraphicsOpacityEffect* opacity_;
};

ContentView::ContentView(Camera& camera, Updater* updater, QWidget* parent)
    : QWidget(parent), camera_(camera), updater_(updater) {
    showPreview_ = QSettings().value(SHOW_PREVIEW_KEY, true).toBool();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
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

    connect(&camera_, &Camera::statusChanged, this, [this] {
        updateHeader();
        updateContent();
    });
    connect(&camera_, &Camera::messageChanged, this, &ContentView::placeCapsule);
    connect(&camera_, &Camera::camerasChanged, this, &ContentView::updateCameras);
    if (updater_) connect(updater_, &Updater::changed, this, &ContentView::updateUpdater);
    updateHeader();
    updateContent();
    updateUpdater();
    updateCameras();
}

void ContentView::updateCameras() {
    const QList<CameraInfo>& cameras = camera_.cameras();
    QSignalBlocker quiet(cameraPicker_);
    cameraPicker_->clear();
    for (const CameraInfo& c : cameras)
        cameraPicker_->addItem(c.name + QStringLiteral(" (") + c.id + QLatin1Char(')'), c.id);
    cameraPicker_->setCurrentIndex(cameraPicker_->findData(camera_.currentCamera()));
    cameraPicker_->setVisible(cameras.size() > 1);
    cameraLabel_->setVisible(cameras.size() > 1);
}

ContentView::~ContentView() {
    camera_.cancelPoll();
    if (updater_) updater_->cancelPoll();
}

void ContentView::updateUpdater() {
    if (!updater_) return;
    const std::optional<Updater::Release>& release = updater_->available();
    updateButton_->setVisible(release.has_value());
    cancelUpdate_->setVisible(updater_->downloading());
    if (release) {
        updateButton_->setText(updater_->installing()
                                   ? QStringLiteral("Updating\u2026")
                                   : QStringLiteral("Update to ") + release->version);
        updateButton_->setEnabled(!updater_->installing());
        updateButton_->setToolTip(
            release->notes.value_or(QStringLiteral("A new version of Vuxa Control is available")));
    }
    if (updater_->upToDate() && !latestShown_) {
        // Shown once per manual check that found nothing newer.
        latestShown_ = true;
        QString text = QStringLiteral("Vuxa Control ") + updater_->version() +
                       QStringLiteral(" is the latest version.");
        auto* box =
            new QMessageBox(QMessageBox::Information, text, text, QMessageBox::Ok, window());
        box->setObjectName(QStringLiteral("latest"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        connect(box, &QMessageBox::finished, this, [this] {
            latestShown_ = false;
            updater_->setUpToDate(false);
        });
        box->open();
    }
}

QWidget* ContentView::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(10);

    dot_ = new StatusDot;
    row->addWidget(dot_, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    auto* title = new QLabel(QStringLiteral("Vuxa Core"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    statusLabel_ = new TwoLineLabel;
    platform::markAsAlert(statusLabel_);
    QFont small = statusLabel_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    statusLabel_->setFont(small);
    QPalette dim = statusLabel_->palette();
    dim.setColor(QPalette::WindowText, secondaryColor(dim));
    statusLabel_->setPalette(dim);
    titles->addWidget(title);
    titles->addWidget(statusLabel_);
    row->addLayout(titles, 1);
    row->addStretch(0);

    // Which camera, while more than one is attached; labelled for screen readers.
    cameraLabel_ = new QLabel(QStringLiteral("Camera"));
    cameraLabel_->hide();
    row->addWidget(cameraLabel_);
    cameraPicker_ = new QComboBox;
    cameraLabel_->setBuddy(cameraPicker_);
    cameraPicker_->setAccessibleName(QStringLiteral("Camera"));
    cameraPicker_->setToolTip(QStringLiteral("The camera these settings are for"));
    cameraPicker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cameraPicker_->hide();
    // Any change of the current item, a screen reader's included; the
    // model's own come blocked.
    connect(cameraPicker_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) camera_.chooseCamera(cameraPicker_->itemData(index).toString());
    });
    row->addWidget(cameraPicker_);

    // The update button: prominent, only while a newer release is known.
    updateButton_ = new QPushButton(
        platform::symbol(QStringLiteral("arrow.down.circle"), Qt::white), QString());
    updateButton_->setObjectName(QStringLiteral("update"));
    updateButton_->setStyleSheet(QStringLiteral(
        "QPushButton#update { background: palette(highlight); color: palette(highlighted-text); "
        "border-radius: 5px; padding: 4px 10px; }"
        "QPushButton#update:disabled { background: palette(mid); }"));
    updateButton_->hide();
    connect(updateButton_, &QPushButton::clicked, this, [this] {
        if (updater_) updater_->install();
    });
    row->addWidget(updateButton_);
    // A download can be stopped: a slow one need not be waited out.
    cancelUpdate_ = new QPushButton(QStringLiteral("Cancel"));
    cancelUpdate_->setAccessibleName(QStringLiteral("Cancel Update"));
    cancelUpdate_->setToolTip(QStringLiteral("Stop downloading the update"));
    cancelUpdate_->hide();
    connect(cancelUpdate_, &QPushButton::clicked, this, [this] {
        if (updater_) updater_->cancelInstall();
    });
    row->addWidget(cancelUpdate_);

    previewToggle_ = new QToolButton;
    previewToggle_->setCheckable(true);
    previewToggle_->setAccessibleName(QStringLiteral("Preview"));
    previewToggle_->setChecked(showPreview_);
    previewToggle_->setFocusPolicy(Qt::StrongFocus);
    connect(previewToggle_, &QToolButton::toggled, this, &ContentView::setShowPreview);
    row->addWidget(previewToggle_);

    autoButton_ = new QPushButton(QStringLiteral("Auto Everything"));
    autoButton_->setToolTip(QStringLiteral("Autofocus, auto white balance and auto exposure"));
    connect(autoButton_, &QPushButton::clicked, this, [this] {
        camera_.send(QStringLiteral("script:auto"), Tool::script, {QStringLiteral("auto")});
    });
    row->addWidget(autoButton_);

    refreshButton_ = new QToolButton;
    refreshButton_->setAccessibleName(QStringLiteral("Refresh"));
    refreshButton_->setFocusPolicy(Qt::StrongFocus);
    // The platform's own spelling of the shortcut: ⌘R on macOS, Ctrl+R elsewhere.
    refreshButton_->setToolTip(
        QStringLiteral("Read the camera's settings again (%1)")
            .arg(QKeySequence(Qt::CTRL | Qt::Key_R).toString(QKeySequence::NativeText)));
    connect(refreshButton_, &QToolButton::clicked, this, [this] { camera_.refresh(); });
    row->addWidget(refreshButton_);
    paintHeaderIcons();
    return header;
}

QString ContentView::statusText(const Camera::Status& status) {
    switch (status.kind) {
        case Camera::Status::connecting:
            return QStringLiteral("Looking for the camera\u2026");
        case Camera::Status::connected:
            return QStringLiteral("Connected over USB");
        case Camera::Status::unplugged:
            if (status.message.startsWith(QLatin1String(messages::NO_VUXA)))
                return QStringLiteral("Not connected");
            return status.message;
        case Camera::Status::notAnswering:
            return QStringLiteral("Not answering");
        case Camera::Status::unusable:
            return QStringLiteral("Can't be used");
    }
    return {};
}

QColor ContentView::statusColor(Camera::Status::Kind kind) {
    switch (kind) {
        case Camera::Status::connecting:
            return QColor(0xf5, 0xc2, 0x11);
        case Camera::Status::connected:
            return QColor(0x34, 0xc7, 0x59);
        case Camera::Status::unplugged:
            return QColor(0xff, 0x3b, 0x30);
        case Camera::Status::notAnswering:
        case Camera::Status::unusable:
            return QColor(0xff, 0x95, 0x00);
    }
    return {};
}

void ContentView::updateHeader() {
    const Camera::Status& status = camera_.status();
    bool connected = status.kind == Camera::Status::connected;
    dot_->setColor(statusColor(status.kind));
    statusLabel_->setFullText(statusText(status));
    previewToggle_->setEnabled(connected);
    autoButton_->setEnabled(connected);
    previewToggle_->setToolTip(showPreview_ ? QStringLiteral("Hide the video preview")
                                            : QStringLiteral("Show the video preview"));
}

// Drawn in the palette's ink, so light and dark themes both read; as large
// as the text beside them.
void ContentView::paintHeaderIcons() {
    int side = platform::scaled(16, font());
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             previewToggle_, autoButton_, refreshButton_, updateButton_})
        b->setIconSize({side, side});
    QColor ink = palette().color(QPalette::ButtonText);
    // Off looks off: the struck-through camera, not only a flatter button.
    previewToggle_->setIcon(platform::symbol(
        showPreview_ ? QStringLiteral("video") : QStringLiteral("video.slash"), ink));
    autoButton_->setIcon(platform::symbol(QStringLiteral("wand.and.stars"), ink));
    refreshButton_->setIcon(platform::symbol(QStringLiteral("arrow.clockwise"), ink));
}

void ContentView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (!refreshButton_) return;
    if (event->type() == QEvent::PaletteChange) paintHeaderIcons();
    // After the rows have their new font too.
    if (event->type() == QEvent::FontChange)
        QMetaObject::invokeMethod(
            this,
            [this] {
                paintHeaderIcons();
                fitSizes();
            },
            Qt::QueuedConnection);
}

void ContentView::setShowPreview(bool on) {
    if (on == showPreview_) return;
    showPreview_ = on;
    QSettings().setValue(SHOW_PREVIEW_KEY, on);
    previewToggle_->setChecked(on);
    paintHeaderIcons();
    updateHeader();
    placePreview();
    fitSizes();
    fitWindow();
}

// The pane for a camera out of reach: what is wrong, and a way to ask again.
QWidget* ContentView::outOfReach(const QString& title, const QString& text) {
    auto* retry = new QPushButton(QStringLiteral("Try Again"));
    connect(retry, &QPushButton::clicked, this, [this] { camera_.refresh(); });
    return new EmptyState(title, QStringLiteral("video.slash"), text, retry);
}

void ContentView::updateContent() {
    Camera::Status::Kind kind = camera_.status().kind;
    // An unusable camera's pane says why, so a new reason is a new pane.
    QString reason = kind == Camera::Status::unusable ? camera_.status().message : QString();
    if (shownKind_ == kind && shownReason_ == reason) return;
    shownKind_ = kind;
    shownReason_ = reason;
    QPointer<QWidget> old = content_;
    if (content_) content_->deleteLater();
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
            content_ =
                outOfReach(QStringLiteral("Vuxa Not Found"), platform::words().connectCamera);
            break;
        case Camera::Status::notAnswering:
            content_ = outOfReach(QStringLiteral("Vuxa Not Answering"),
                                  QStringLiteral("The camera is attached but does not answer. "
                                                 "It is asked again every few seconds; "
                                                 "unplugging it and plugging it back in "
                                                 "may help."));
            break;
        case Camera::Status::unusable:
            // The reason is the system's, and says what to do about it.
            content_ = outOfReach(QStringLiteral("Vuxa Can't Be Used"), camera_.status().message);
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
}

// Keyboard focus never stays nowhere: when what had it went with the old
// content, and on the first connection unless the user has chosen already,
// it moves to the new content's first control once that shows.
void ContentView::focusContent(bool connected, QPointer<QWidget> old) {
    bool first = connected && !everConnected_;
    everConnected_ = everConnected_ || connected;
    QTimer::singleShot(0, content_, [this, first, old, content = content_.data()] {
        QWidget* focused = QApplication::focusWidget();
        bool lost =
            !focused || focused->window() != window() || (old && old->isAncestorOf(focused));
        bool chosen = !lost && focused != refreshButton_;
        if (!lost && (!first || chosen)) return;
        if (QWidget* next = platform::nextFocusable(content, nullptr);
            next && content->isAncestorOf(next))
            next->setFocus(Qt::OtherFocusReason);
    });
}

QWidget* ContentView::buildConnected() {
    auto* holder = new QWidget;
    connectedRow_ = new QHBoxLayout(holder);
    connectedRow_->setContentsMargins(0, 0, 0, 0);
    connectedRow_->setSpacing(0);
    form_ = buildForm();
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
    QWidget* window = this->window();
    QSize room(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (QScreen* screen = window->screen()) {
        // What the window adds around this view: its menu bar, and its frame
        // where the platform has told it.
        QSize around(0, 0);
        if (auto* main = qobject_cast<QMainWindow*>(window); main && main->menuWidget()) {
            QWidget* menu = main->menuWidget();  // the height its layout gives it
            around.rheight() += menu->hasHeightForWidth() ? menu->heightForWidth(window->width())
                                                          : menu->sizeHint().height();
        }
        if (QWindow* handle = window->windowHandle()) {
            QMargins frame = handle->frameMargins();
            around += QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
        }
        room = screen->availableGeometry().size() - around;
    }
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

std::optional<QRect> ContentView::fittedFrame(const QRect& frame,
                                              const std::optional<QRect>& visible) {
    if (frame.width() >= 1000) return std::nullopt;
    int width = 1180, x = frame.x();
    if (visible) {
        width = std::min(1180, visible->width());
        int maxX = visible->x() + visible->width();
        x = std::max(visible->x(), std::min(maxX - width, frame.x()));
    }
    return QRect(x, frame.y(), width, frame.height());
}

void ContentView::fitWindow() {
    if (!showPreview_ || camera_.status().kind != Camera::Status::connected) return;
    QWidget* window = platform::firstVisibleWindow();
    if (!window) return;
    QRect frame = window->frameGeometry();
    std::optional<QRect> visible;
    if (QScreen* screen = window->screen()) visible = screen->availableGeometry();
    std::optional<QRect> fitted = fittedFrame(frame, visible);
    if (!fitted) return;
    // The frame includes the decorations; the geometry Qt sets does not.
    QRect inner = window->geometry();
    window->setGeometry(fitted->x() + (inner.x() - frame.x()), inner.y(),
                        fitted->width() - (frame.width() - inner.width()), inner.height());
}

void ContentView::openNaming() {
    newName_.clear();
    naming_ = true;
    // Window-modal and driven by signals: no nested event loop.
    auto* dialog = new QDialog(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("naming"));
    dialog->setWindowTitle(QStringLiteral("Save Current Shot"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(dialog);
    auto* title = new QLabel(QStringLiteral("Save Current Shot"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* message = new QLabel(QStringLiteral(
        "Saves the lens and focus positions. The preset also appears in the shortcut keypad\u2019s "
        "Shot Preset key."));
    message->setWordWrap(true);
    auto* field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("Name"));
    field->setAccessibleName(QStringLiteral("Preset Name"));  // a placeholder is not a name
    connect(field, &QLineEdit::textChanged, this, [this](const QString& t) { newName_ = t; });
    auto* buttons = new QDialogButtonBox;
    QPushButton* save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    save->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(dialog, &QDialog::finished, this, [this](int result) {
        naming_ = false;
        if (result == QDialog::Accepted) camera_.savePreset(newName_);
    });
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addWidget(field);
    layout->addWidget(buttons);
    dialog->open();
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
        camera_.poll();
        if (updater_) updater_->poll();
    }
}

void ContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCapsule();
}

void ContentView::placeCapsule() {
    std::optional<QString> message = camera_.message();
    auto stopMoving = [this] {
        for (auto* a : capsule_->findChildren<QAbstractAnimation*>(Qt::FindDirectChildrenOnly))
            a->stop();  // each deletes itself when stopped
    };
    if (!message) {
        if (capsule_->isVisible()) {
            stopMoving();
            // Leave the way it came: sliding down as it fades.
            auto* group = new QParallelAnimationGroup(capsule_);
            auto* slide = new QPropertyAnimation(capsule_, "pos");
            slide->setDuration(200);
            slide->setEndValue(QPoint(capsule_->x(), height()));
            auto* fade = new QPropertyAnimation(capsule_->opacity(), "opacity");
            fade->setDuration(200);
            fade->setEndValue(0.0);
            group->addAnimation(slide);
            group->addAnimation(fade);
            connect(group, &QAbstractAnimation::finished, capsule_, [this] {
                if (!camera_.message()) capsule_->hide();
            });
            group->start(QAbstractAnimation::DeleteWhenStopped);
        }
        return;
    }
    bool entering = !capsule_->isVisible() || capsule_->text() != *message;
    capsule_->setText(*message, std::max(100, width() - 32));
    capsule_->adjustSize();
    QSize size = capsule_->sizeHint().boundedTo(QSize(width() - 32, height() - 32));
    QPoint target((width() - size.width()) / 2, height() - 16 - size.height());
    capsule_->resize(size);
    capsule_->raise();
    if (!entering) {
        capsule_->move(target);
        return;
    }
    stopMoving();
    capsule_->move(target.x(), height());
    capsule_->show();
    auto* group = new QParallelAnimationGroup(capsule_);
    auto* slide = new QPropertyAnimation(capsule_, "pos");
    slide->setDuration(250);
    slide->setEndValue(target);
    auto* fade = new QPropertyAnimation(capsule_->opacity(), "opacity");
    fade->setDuration(250);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    group->addAnimation(slide);
    group->addAnimation(fade);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}
