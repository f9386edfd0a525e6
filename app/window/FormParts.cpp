#include "FormParts.h"

#include <QApplication>

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "SliderRow.h"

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

double contrastRatio(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableLinkColor(const QPalette& palette) {
    // The form shows the window's colour around its cards, and some styles
    // the base colour: it reads on both.
    QColor window = palette.color(QPalette::Active, QPalette::Window);
    QColor base = palette.color(QPalette::Active, QPalette::Base);
    QColor link = palette.color(QPalette::Active, QPalette::Link);
    QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    QColor shown = link;
    for (int step = 1;
         step <= 20 && std::min(contrastRatio(shown, window), contrastRatio(shown, base)) < 4.5;
         ++step) {
        float t = step / 20.0f;
        shown = QColor::fromRgbF(link.redF() * (1 - t) + text.redF() * t,
                                 link.greenF() * (1 - t) + text.greenF() * t,
                                 link.blueF() * (1 - t) + text.blueF() * t);
    }
    return shown;
}

namespace {

// Paints itself in the readable link colour of the palette around it, again
// whenever that changes. Its own palette is no guide: its style sheet sets
// the text colour there, and reading that back would never settle.
class LinkButton : public QPushButton {
  public:
    explicit LinkButton(const QString& text) : QPushButton(text) {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        QFont small = font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        setFont(small);
        paint();
    }

  protected:
    bool event(QEvent* event) override {
        bool done = QPushButton::event(event);
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange ||
            event->type() == QEvent::ApplicationPaletteChange)
            paint();
        return done;
    }

  private:
    void paint() {
        if (painting_) return;
        QPalette around = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
        QColor color = readableLinkColor(around);
        if (color == shown_) return;
        shown_ = color;
        painting_ = true;
        setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0 2px; }")
                          .arg(color.name()));
        painting_ = false;
    }
    bool painting_ = false;
    QColor shown_;
};

}  // namespace

QPushButton* link(const QString& text) {
    return new LinkButton(text);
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
