#include "FormParts.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "Rows.h"

Section::Section(const QString& title, QPushButton* link) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 6);
    layout->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 0, 8, 0);
    auto* label = new QLabel(title);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    header->addWidget(label);
    header->addStretch(1);
    if (link) header->addWidget(link);
    layout->addLayout(header);
    card_ = new QFrame;
    card_->setObjectName(QStringLiteral("card"));
    card_->setStyleSheet(QStringLiteral(
        "QFrame#card { background: palette(base); border: 1px solid palette(midlight); "
        "border-radius: 8px; }"));
    rows_ = new QVBoxLayout(card_);
    rows_->setContentsMargins(0, 4, 0, 4);
    rows_->setSpacing(0);
    layout->addWidget(card_);
}

void Section::addRow(QWidget* row) {
    rows_->addWidget(row);
}

QPushButton* link(const QString& text) {
    auto* button = new QPushButton(text);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont small = button->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    button->setFont(small);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: palette(highlight); border: none; padding: 0 2px; }"));
    return button;
}

QWidget* labeled(const QString& label, QWidget* content) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 6, 12, 6);
    auto* text = new QLabel(label);
    text->setMinimumWidth(110);
    // Screen readers name a field by its label: on Linux a pop-up's own name
    // is its current value.
    text->setBuddy(content);
    if (content->accessibleName().isEmpty() && !qobject_cast<QAbstractButton*>(content))
        content->setAccessibleName(label);  // a group, such as the Focus segments
    layout->addWidget(text);
    layout->addStretch(1);
    layout->addWidget(content);
    return row;
}

namespace {

// Passes the wheel on to the form (which scrolls) while the pop-up has no
// focus, so scrolling past it never changes the camera.
class WheelNeedsFocus : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Wheel || !widget || widget->hasFocus()) return false;
        return scrollEnclosingArea(widget, static_cast<QWheelEvent*>(event));
    }
};

}  // namespace

QComboBox* picker(const QList<std::pair<QString, QVariant>>& choices) {
    static WheelNeedsFocus wheelNeedsFocus;
    auto* combo = new QComboBox;
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->installEventFilter(&wheelNeedsFocus);
    for (const auto& [text, value] : choices) combo->addItem(text, value);
    return combo;
}
