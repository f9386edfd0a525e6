#include "EmptyState.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Format.h"
#include "platform/Accessibility.h"
#include "platform/Icons.h"
#include "platform/Metrics.h"

EmptyState::EmptyState(const QString& title, const QString& systemImage, const QString& message,
                       QWidget* actions, QWidget* parent)
    : QWidget(parent) {
    // Announced as it appears: "Vuxa Not Found" and what to do about it.
    platform::markAsAlert(this);
    setAccessibleName(title);
    setAccessibleDescription(message);
    QColor dim = secondaryColor(palette());
    auto* symbol = new QLabel;
    symbol->setPixmap(platform::symbol(systemImage, dim).pixmap(48, 48));
    symbol->setAlignment(Qt::AlignCenter);
    auto* heading = new QLabel(title);
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(message);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text_ = text;
    QPalette muted = text->palette();
    muted.setColor(QPalette::WindowText, dim);
    text->setPalette(muted);

    auto* stack = new QVBoxLayout;
    stack->setSpacing(10);
    stack->addWidget(symbol, 0, Qt::AlignHCenter);
    stack->addWidget(heading, 0, Qt::AlignHCenter);
    stack->addWidget(text, 0, Qt::AlignHCenter);
    if (actions) {
        stack->addSpacing(4);
        stack->addWidget(actions, 0, Qt::AlignHCenter);
    }
    auto* outer = new QVBoxLayout(this);
    // The text wraps to whatever width the pane has: the layout may not make
    // the widest line the pane's minimum.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    outer->addStretch(1);
    outer->addLayout(stack);
    outer->addStretch(1);
    fitText();
}

QSize EmptyState::minimumSizeHint() const {
    QSize least = layout()->minimumSize();
    return {std::min(least.width(), 120), least.height()};
}

void EmptyState::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitText();
}

// A fixed width lets the wrapped text take the height it needs: a readable
// measure, narrowed to the room there is.
void EmptyState::fitText() {
    const QString message = text_->text();
    int room = contentsRect().width() - layout()->contentsMargins().left() -
               layout()->contentsMargins().right();
    int width = std::min(380, text_->fontMetrics().horizontalAdvance(message) + 8);
    if (room > 0) width = std::min(width, room);
    width = std::max(width, 40);
    if (width == text_->width() && text_->minimumWidth() == width) return;
    text_->setFixedWidth(width);
    text_->setMinimumHeight(
        text_->fontMetrics()
            .boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap | Qt::AlignCenter, message)
            .height());
}
