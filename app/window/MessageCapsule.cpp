/*
 * Shows a message as a rounded label that slides up from the parent's bottom edge while fading in,
 * and slides back down when there is none. place() weighs the wanted message against the current
 * text, the visibility and leaving_ to choose between animating in, moving at once and animating
 * out. Position and opacity run in one group, a child of the capsule, so that stopMoving() can
 * find it.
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
    // Hidden until the first message, which place() therefore treats as entering.
    hide();
    platform::markAsAlert(this);
}

QString MessageCapsule::text() const {
    return label_->text();
}

void MessageCapsule::setText(const QString& text, int maxWidth) {
    label_->setText(text);
    if (accessibleName() != text) setAccessibleName(text);
    // The 28 is the layout's left and right margins, with 2 to spare: with a maxWidth of 300, a
    // text 270 wide stays on one line and one of 271 wraps at 272.
    int oneLine = label_->fontMetrics().horizontalAdvance(text) + 28 + 2;
    label_->setWordWrap(oneLine > maxWidth);
    setMaximumWidth(maxWidth);
    if (label_->wordWrap())
        label_->setFixedWidth(maxWidth - 28);
    else
        label_->setMinimumWidth(0), label_->setMaximumWidth(QWIDGETSIZE_MAX);
}

void MessageCapsule::stopMoving() {
    // Stopping a group early does not emit finished, so an interrupted exit never reaches its
    // hide(); place() clears leaving_ itself.
    for (auto* a : findChildren<QAbstractAnimation*>(Qt::FindDirectChildrenOnly))
        a->stop();  // each deletes itself when stopped
}

void MessageCapsule::place(const std::optional<QString>& message) {
    QWidget* area = parentWidget();
    int width = area->width(), height = area->height();
    if (!message) {
        if (isVisible() && !leaving_) {
            stopMoving();
            leaving_ = true;
            // Leave the way it came: sliding down as it fades.
            auto* group = new QParallelAnimationGroup(this);
            auto* slide = new QPropertyAnimation(this, "pos");
            slide->setDuration(200);
            slide->setEndValue(QPoint(x(), height));
            auto* fade = new QPropertyAnimation(opacity_, "opacity");
            fade->setDuration(200);
            // Without start values both animations begin where the capsule is now, so one sent
            // away halfway in does not jump.
            fade->setEndValue(0.0);
            group->addAnimation(slide);
            group->addAnimation(fade);
            connect(group, &QAbstractAnimation::finished, this, [this] {
                leaving_ = false;
                hide();
            });
            group->start(QAbstractAnimation::DeleteWhenStopped);
        }
        return;
    }
    // The same text on a capsule that is staying moves without animation, as after a resize of the
    // parent.
    bool entering = !isVisible() || leaving_ || text() != *message;
    setText(*message, std::max(100, width - 32));
    adjustSize();
    QSize size = sizeHint().boundedTo(QSize(width - 32, height - 32));
    // In a parent of 500 by 400, a capsule of 200 by 40 comes to rest at (150, 344).
    QPoint target((width - size.width()) / 2, height - 16 - size.height());
    resize(size);
    raise();
    if (!entering) {
        move(target);
        return;
    }
    stopMoving();
    leaving_ = false;
    // The slide has no start value and takes the current position, so the capsule must be just
    // below the edge before the group starts.
    move(target.x(), height);
    show();
    auto* group = new QParallelAnimationGroup(this);
    auto* slide = new QPropertyAnimation(this, "pos");
    slide->setDuration(250);
    slide->setEndValue(target);
    auto* fade = new QPropertyAnimation(opacity_, "opacity");
    fade->setDuration(250);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    group->addAnimation(slide);
    group->addAnimation(fade);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void MessageCapsule::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(0.85);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.fillPath(pill, QColor(0xd7, 0x26, 0x1e));
}

void MessageCapsule::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && onClick) onClick();
}
