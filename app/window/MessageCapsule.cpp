/*
 * Shows a short message in a pill that slides up from the parent's bottom edge and fades in, then
 * leaves the same way. Everything goes through place, which decides between entering, leaving and
 * merely moving by comparing the message with what is shown. Two animation groups made in the
 * constructor are reused, and stopMoving halts both before either starts, so they do not pull at
 * the same position and opacity.
 */
#include "MessageCapsule.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QStyle>

#include "platform/Accessibility.h"

MessageCapsule::MessageCapsule(QWidget* parent) : QWidget(parent) {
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

    enter_ = new QParallelAnimationGroup(this);
    slideIn_ = new QPropertyAnimation(this, "pos", enter_);
    fadeIn_ = new QPropertyAnimation(opacity_, "opacity", enter_);
    fadeIn_->setStartValue(0.0);
    fadeIn_->setEndValue(1.0);
    enter_->addAnimation(slideIn_);
    enter_->addAnimation(fadeIn_);
    // Leave the way it came: sliding down as it fades.
    leave_ = new QParallelAnimationGroup(this);
    slideOut_ = new QPropertyAnimation(this, "pos", leave_);
    fadeOut_ = new QPropertyAnimation(opacity_, "opacity", leave_);
    // No start value, here or for the slide: both begin at the present state, so a capsule
    // dismissed halfway in leaves from where it is.
    fadeOut_->setEndValue(0.0);
    leave_->addAnimation(slideOut_);
    leave_->addAnimation(fadeOut_);
    connect(leave_, &QAbstractAnimation::finished, this, [this] {
        leaving_ = false;
        hide();
    });
}

bool MessageCapsule::moving() const {
    return enter_->state() == QAbstractAnimation::Running ||
           leave_->state() == QAbstractAnimation::Running;
}

int MessageCapsule::motion(int milliseconds) const {
    // The desktop's style says none where its user reduced animation.
    if (style()->styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, this) <= 0) return 0;
    return milliseconds;
}

QString MessageCapsule::text() const {
    return label_->text();
}

void MessageCapsule::setText(const QString& text, int maxWidth) {
    label_->setText(text);
    if (accessibleName() != text) setAccessibleName(text);
    // 28 is the layout's left and right margins of 14, and 2 is slack. At a maxWidth of 400, a
    // text 380 wide needs 410, so it wraps in a label 372 wide.
    int oneLine = label_->fontMetrics().horizontalAdvance(text) + 28 + 2;
    label_->setWordWrap(oneLine > maxWidth);
    setMaximumWidth(maxWidth);
    // The label is reused, so the fixed width of an earlier wrapped message has to be undone for a
    // short one.
    if (label_->wordWrap())
        label_->setFixedWidth(maxWidth - 28);
    else
        label_->setMinimumWidth(0), label_->setMaximumWidth(QWIDGETSIZE_MAX);
}

void MessageCapsule::stopMoving() {
    enter_->stop();
    leave_->stop();
}

void MessageCapsule::place(const std::optional<QString>& message, bool confirmation) {
    QWidget* area = parentWidget();
    int width = area->width(), height = area->height();
    if (!message) {
        // A capsule already on its way out is left to finish, not started again.
        if (isVisible() && !leaving_) {
            stopMoving();
            int duration = motion(200);
            if (duration == 0) return hide();
            leaving_ = true;
            slideOut_->setDuration(duration);
            slideOut_->setEndValue(QPoint(x(), height));
            fadeOut_->setDuration(duration);
            leave_->start();
        }
        return;
    }
    // The same message on a visible capsule, as after a resize, just moves to its new place. One
    // that is leaving has to enter again even with the same text.
    bool entering = !isVisible() || leaving_ || text() != *message;
    if (confirmation_ != confirmation) {
        confirmation_ = confirmation;
        update();
    }
    setText(*message, std::max(100, width - 32));
    adjustSize();
    QSize size = sizeHint().boundedTo(QSize(width - 32, height - 32));
    // Centred, 16 above the bottom: in an 800 by 600 parent a 200 by 40 pill lands at 300, 544.
    QPoint target((width - size.width()) / 2, height - 16 - size.height());
    resize(size);
    raise();
    if (!entering) {
        move(target);
        return;
    }
    stopMoving();
    // Stopping a group early does not emit finished, so the handler that clears this flag has not
    // run.
    leaving_ = false;
    int duration = motion(250);
    if (duration == 0) {
        // An earlier fade out may have left the opacity at zero.
        opacity_->setOpacity(1.0);
        move(target);
        show();
        return;
    }
    // Placed below the parent's edge before it is shown, so it does not flash at an old position.
    move(target.x(), height);
    show();
    slideIn_->setDuration(duration);
    slideIn_->setStartValue(QPoint(target.x(), height));
    slideIn_->setEndValue(target);
    fadeIn_->setDuration(duration);
    enter_->start();
}

void MessageCapsule::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(0.85);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    // A problem asks to be read; a confirmation only says it went well.
    p.fillPath(pill, confirmation_ ? QColor(0x3a, 0x3d, 0x42) : QColor(0xd7, 0x26, 0x1e));
}

void MessageCapsule::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && onClick) onClick();
}
