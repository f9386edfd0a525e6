/*
 * Builds a row of status, camera choice and action buttons, and keeps it in step with the camera
 * and the updater. Clicks call straight into those two; their change signals lead back to
 * updateStatus, updateCameras and updateUpdater, which read the present state afresh instead of
 * taking it from the signal. The preview toggle differs: it only emits previewToggled, and its
 * icon and tooltip follow when setShowPreview is called. The updater may be null, in which case
 * the update and cancel buttons stay hidden.
 */
#include "HeaderBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "Format.h"
#include "ToolFailure.h"
#include "Updater.h"
#include "platform/Accessibility.h"
#include "platform/Icons.h"
#include "platform/Metrics.h"

// A disc ten pixels across in the last colour it was given; setColor only schedules the repaint.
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

// A text shown in at most two lines: what does not fit ends the second line
// with an ellipsis, and the whole text is the tooltip.
class TwoLineLabel : public QLabel {
  public:
    // The whole text is kept apart from QLabel's own, which holds just the elided form: a wider
    // label later needs the part that was cut.
    void setFullText(const QString& text) {
        full_ = text;
        setToolTip(text);
        // What a screen reader says in full, and announces when it changes.
        if (accessibleName() != text) setAccessibleName(text);
        relayout();
    }
    // Width zero lets the layout make the label narrower than its text. QLabel's own hint would
    // hold the header at least as wide as the line now shown, and eliding would never get its
    // turn.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        relayout();
    }

  private:
    void relayout() {
        // Before the first layout the width can be zero or less, and a line needs some width to
        // break at.
        int width = std::max(1, contentsRect().width());
        QTextLayout layout(full_, font());
        layout.beginLayout();
        QStringList lines;
        while (lines.size() < 2) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            // The first line keeps just the characters the layout gave it. The second runs to the
            // end of the text, so a text that needs three lines shows its first line whole and the
            // other two as one line cut by elidedText.
            int start = line.textStart();
            // The second line takes the rest, elided to fit.
            QString text =
                lines.size() == 1 ? full_.mid(start) : full_.mid(start, line.textLength());
            lines << fontMetrics().elidedText(text.trimmed(), Qt::ElideRight, width);
        }
        layout.endLayout();
        QString shown = lines.join(QLatin1Char('\n'));
        // New text changes the size hint and may bring another resize back here; leaving equal
        // text alone lets that settle.
        if (shown != text()) setText(shown);
    }
    QString full_;
};

// Widgets are made first, signals connected next, and the three updates run last because they use
// the widgets made before them. Children made without a parent get this one when their layout
// takes them in.
HeaderBar::HeaderBar(Camera& camera, Updater* updater, bool showPreview, QWidget* parent)
    : QWidget(parent), camera_(camera), updater_(updater), showPreview_(showPreview) {
    auto* row = new QHBoxLayout(this);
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
    // Said after the status itself; never a status gone by (the tooltip,
    // which a screen reader would take instead, changes without a word).
    statusLabel_->setAccessibleDescription(tr("Camera status"));
    QFont small = statusLabel_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    statusLabel_->setFont(small);
    // Taken from the label's own palette, so that only the text colour differs from its
    // surroundings.
    QPalette dim = statusLabel_->palette();
    dim.setColor(QPalette::WindowText, secondaryColor(dim));
    statusLabel_->setPalette(dim);
    titles->addWidget(title);
    titles->addWidget(statusLabel_);
    // The titles take the spare width, which keeps the buttons at the trailing edge and gives the
    // status line room before it has to elide.
    row->addLayout(titles, 1);
    row->addStretch(0);

    // Which camera, while more than one is attached; labelled for screen readers.
    cameraLabel_ = new QLabel(tr("Camera"));
    cameraLabel_->hide();
    row->addWidget(cameraLabel_);
    cameraPicker_ = new QComboBox;
    cameraLabel_->setBuddy(cameraPicker_);
    cameraPicker_->setAccessibleName(tr("Camera"));
    cameraPicker_->setToolTip(tr("The camera these settings are for"));
    cameraPicker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cameraPicker_->hide();
    // Any change of the current item, a screen reader's included; the
    // model's own come blocked.
    connect(cameraPicker_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means no current item, so there is no id to pass on. Otherwise the id is
        // the item's data, not its text, which also carries the name.
        if (index >= 0) camera_.chooseCamera(cameraPicker_->itemData(index).toString());
    });
    row->addWidget(cameraPicker_);

    // The update button: prominent, only while a newer release is known.
    updateButton_ = new QPushButton(
        platform::symbol(QStringLiteral("arrow.down.circle"), Qt::white), QString());
    // The style sheet selects by this name, so its rules reach this button alone.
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
    cancelUpdate_ = new QPushButton(tr("Cancel"));
    cancelUpdate_->setAccessibleName(tr("Cancel Update"));
    cancelUpdate_->setToolTip(tr("Stop downloading the update"));
    cancelUpdate_->hide();
    connect(cancelUpdate_, &QPushButton::clicked, this, [this] {
        if (updater_) updater_->cancelInstall();
    });
    row->addWidget(cancelUpdate_);

    previewToggle_ = new QToolButton;
    previewToggle_->setCheckable(true);
    previewToggle_->setAccessibleName(tr("Preview"));
    // Set before the connection below, so the starting state is not reported as if the user had
    // toggled it.
    previewToggle_->setChecked(showPreview_);
    // A tool button takes focus from Tab alone by default; this lets a click give it focus too.
    previewToggle_->setFocusPolicy(Qt::StrongFocus);
    connect(previewToggle_, &QToolButton::toggled, this, &HeaderBar::previewToggled);
    row->addWidget(previewToggle_);

    autoButton_ = new QPushButton(tr("Auto Everything"));
    autoButton_->setToolTip(tr("Autofocus, auto white balance and auto exposure"));
    connect(autoButton_, &QPushButton::clicked, this, [this] { camera_.autoEverything(); });
    row->addWidget(autoButton_);

    refreshButton_ = new QToolButton;
    refreshButton_->setAccessibleName(tr("Refresh"));
    refreshButton_->setFocusPolicy(Qt::StrongFocus);
    // The platform's own spelling of the shortcut: ⌘R on macOS, Ctrl+R elsewhere.
    refreshButton_->setToolTip(
        tr("Read the camera's settings again (%1)")
            .arg(QKeySequence(Qt::CTRL | Qt::Key_R).toString(QKeySequence::NativeText)));
    connect(refreshButton_, &QToolButton::clicked, this, [this] { camera_.refresh(); });
    row->addWidget(refreshButton_);
    paintIcons();

    connect(&camera_, &Camera::statusChanged, this, &HeaderBar::updateStatus);
    // The status line depends on the list as well: whether the current camera is simulated is read
    // from its entry.
    connect(&camera_, &Camera::camerasChanged, this, [this] {
        updateCameras();
        updateStatus();
    });
    if (updater_) connect(updater_, &Updater::changed, this, &HeaderBar::updateUpdater);
    updateStatus();
    updateUpdater();
    updateCameras();
}

// The simulated flag matters only when connected. An unplugged status has two readings: a failure
// that isAway accepts gets the fixed text, another one shows the message it came with. The empty
// string at the end is for a value outside the listed kinds.
QString HeaderBar::statusText(const Camera::Status& status, bool simulated) {
    switch (status.kind) {
        case Camera::Status::connecting:
            return tr("Looking for the camera\u2026");
        case Camera::Status::connected:
            return simulated ? tr("Simulated camera") : tr("Connected over USB");
        case Camera::Status::unplugged:
            if (isAway(status.failure)) return tr("Not connected");
            return status.message;
        case Camera::Status::notAnswering:
            return tr("Not answering");
        case Camera::Status::unusable:
            return tr("Can't be used");
        case Camera::Status::toolFailed:
            return tr("Camera tool not working");
    }
    return {};
}

// Yellow while looking, green when connected, red when unplugged. The three kinds where something
// is wrong beyond a missing camera share orange, so the status text has to tell them apart.
QColor HeaderBar::statusColor(Camera::Status::Kind kind) {
    switch (kind) {
        case Camera::Status::connecting:
            return QColor(0xf5, 0xc2, 0x11);
        case Camera::Status::connected:
            return QColor(0x34, 0xc7, 0x59);
        case Camera::Status::unplugged:
            return QColor(0xff, 0x3b, 0x30);
        case Camera::Status::notAnswering:
        case Camera::Status::unusable:
        case Camera::Status::toolFailed:
            return QColor(0xff, 0x95, 0x00);
    }
    return {};
}

void HeaderBar::updateStatus() {
    const Camera::Status& status = camera_.status();
    bool connected = status.kind == Camera::Status::connected;
    dot_->setColor(statusColor(status.kind));
    // Has to be settled before the text is made below. With no current info the earlier answer
    // stands.
    if (std::optional<CameraInfo> current = camera_.currentCameraInfo())
        simulated_ = current->backend == QLatin1String("simulated");
    statusLabel_->setFullText(statusText(status, simulated_));
    // These two act on a connected camera. Refresh is left alone, so the settings can be asked for
    // again while the camera is not connected.
    previewToggle_->setEnabled(connected);
    autoButton_->setEnabled(connected);
    previewToggle_->setToolTip(showPreview_ ? tr("Hide the video preview")
                                            : tr("Show the video preview"));
}

// Safe to call in answer to previewToggled: setChecked emits only when the state differs, so after
// a click, which has already changed the button, it is silent and no loop starts. Called from
// elsewhere with a new value, it does emit, and by then showPreview_ already holds that value.
void HeaderBar::setShowPreview(bool on) {
    showPreview_ = on;
    previewToggle_->setChecked(on);
    paintIcons();
    updateStatus();
}

// Makes the pop-up match the camera list by rewriting items in place, adding missing ones and
// dropping those left over, then selects the current camera.
void HeaderBar::updateCameras() {
    const QList<CameraInfo>& cameras = camera_.cameras();
    // Holds until the method returns. Without it, adding, removing or selecting items here would
    // reach chooseCamera as if the user had picked a camera.
    QSignalBlocker quiet(cameraPicker_);
    // Gone before its items go, so nobody hears them go.
    if (cameras.size() < 2) {
        cameraPicker_->hide();
        cameraLabel_->hide();
    }
    // Item by item, not cleared and filled: a screen reader hears the pop-up
    // change only where its current camera does, once.
    for (qsizetype i = 0; i < cameras.size(); ++i) {
        const CameraInfo& c = cameras[i];
        QString text = c.name + QStringLiteral(" (") + c.id + QLatin1Char(')');
        if (i >= cameraPicker_->count()) {
            cameraPicker_->addItem(text, c.id);
            continue;
        }
        if (cameraPicker_->itemText(int(i)) != text) cameraPicker_->setItemText(int(i), text);
        cameraPicker_->setItemData(int(i), c.id);
    }
    // With items A, B, C and cameras A, C, the loop has turned the second item into C, and this
    // removes the old third one.
    while (cameraPicker_->count() > cameras.size())
        cameraPicker_->removeItem(cameraPicker_->count() - 1);
    // Found by id, since positions shift as cameras come and go. A current camera that is not in
    // the list gives -1, which leaves nothing selected.
    cameraPicker_->setCurrentIndex(cameraPicker_->findData(camera_.currentCamera()));
    // Comes after the items and the selection are right, so the pop-up never appears with old
    // contents.
    cameraPicker_->setVisible(cameras.size() > 1);
    cameraLabel_->setVisible(cameras.size() > 1);
}

void HeaderBar::updateUpdater() {
    if (!updater_) return;
    const std::optional<Updater::Release>& release = updater_->available();
    // Stays visible during an installation too, when it is disabled and its text tells of the
    // progress.
    updateButton_->setVisible(release.has_value());
    cancelUpdate_->setVisible(updater_->downloading());
    if (release) {
        updateButton_->setText(updater_->installing() ? tr("Updating\u2026")
                                                      : tr("Update to %1").arg(release->version));
        updateButton_->setEnabled(!updater_->installing());
        updateButton_->setToolTip(
            release->notes.value_or(tr("A new version of Vuxa Control is available")));
    }
    // The changed signal can arrive again while the updater still says it is up to date;
    // latestShown_ keeps that from opening a second box over the first.
    if (updater_->upToDate() && !latestShown_) {
        // Shown once per manual check that found nothing newer.
        latestShown_ = true;
        QString text = tr("Vuxa Control %1 is the latest version.").arg(updater_->version());
        auto* box =
            new QMessageBox(QMessageBox::Information, text, text, QMessageBox::Ok, window());
        box->setObjectName(QStringLiteral("latest"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        // Clearing both flags lets the next check that finds nothing newer open a box again.
        connect(box, &QMessageBox::finished, this, [this] {
            latestShown_ = false;
            updater_->setUpToDate(false);
        });
        // Returns at once, unlike exec, so the header goes on following the camera while the box
        // is up. The box deletes itself on closing, so no pointer to it is kept.
        box->open();
    }
}

// Drawn in the palette's ink, so light and dark themes both read; as large
// as the text beside them.
void HeaderBar::paintIcons() {
    int side = platform::scaled(16, font());
    // The update button gets just its size here: its symbol was drawn white in the constructor, to
    // stand on the highlight colour and not on the button colour.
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

void HeaderBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A palette or font event can come before the constructor has made the buttons. This one is
    // made last and is the only button pointer that starts as null, so once it is set the others
    // are too.
    if (!refreshButton_) return;
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) paintIcons();
}
