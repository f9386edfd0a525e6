#include "SliderRow.h"

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <climits>
#include <cmath>

#include "TypedValue.h"
#include "platform/Accessibility.h"
#include "platform/Metrics.h"

namespace {

const char PER_UNIT[] = "vuxaPerUnit";

// A row's slider to assistive technologies: its value in the row's units (24
// for "24 mm", not the camera's 240), and set in them.
class UnitSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    UnitSliderAccessible(QSlider* slider, double perUnit)
        : QAccessibleWidget(slider, QAccessible::Slider), perUnit_(perUnit) {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return slider()->value() / perUnit_; }
    void setCurrentValue(const QVariant& value) override {
        double device = std::round(value.toDouble() * perUnit_);
        if (std::isfinite(device))
            slider()->setValue(static_cast<int>(std::clamp<double>(device, INT_MIN, INT_MAX)));
    }
    QVariant maximumValue() const override { return slider()->maximum() / perUnit_; }
    QVariant minimumValue() const override { return slider()->minimum() / perUnit_; }
    QVariant minimumStepSize() const override { return slider()->singleStep() / perUnit_; }

  private:
    QSlider* slider() const { return static_cast<QSlider*>(widget()); }
    double perUnit_;
};

QAccessibleInterface* unitSliderFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QSlider") || !object->property(PER_UNIT).isValid())
        return nullptr;
    return new UnitSliderAccessible(static_cast<QSlider*>(object),
                                    object->property(PER_UNIT).toDouble());
}

}  // namespace

SliderRow::SliderRow(Camera& camera, Config config, QWidget* parent)
    : QWidget(parent), camera_(camera), config_(std::move(config)) {
    title_ = new QLabel(config_.title);
    hint_ = new QLabel(config_.hint);
    QFont small = hint_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    hint_->setFont(small);
    QPalette dim = hint_->palette();
    dim.setColor(QPalette::WindowText, secondaryColor(dim));
    hint_->setPalette(dim);

    static const bool factory = (QAccessible::installFactory(unitSliderFactory), true);
    (void)factory;
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setProperty(PER_UNIT, config_.perUnit > 0 ? config_.perUnit : 1.0);
    slider_->setAccessibleName(config_.title);
    // The wheel belongs to the form unless the slider has been chosen.
    slider_->setFocusPolicy(Qt::StrongFocus);
    slider_->installEventFilter(this);
    slider_->setSingleStep(std::max(1, static_cast<int>(config_.step)));
    slider_->setPageStep(std::max(1, static_cast<int>(config_.step * 10)));
    value_ = new QLabel;
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value_->setPalette(dim);
    value_->setToolTip(tr("Double-click to type a value"));
    value_->installEventFilter(this);
    editor_ = new QLineEdit;
    editor_->setAccessibleName(config_.title);
    editor_->setAccessibleDescription(tr("Type a value and press Enter"));
    editor_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editor_->hide();
    editor_->installEventFilter(this);
    connect(editor_, &QLineEdit::returnPressed, this, &SliderRow::takeTyped);
    fitValueColumn();

    // One column width for every row, by the font: sliders start in line and
    // keep their length; a long title or lock hint wraps instead.
    auto* labels = new QWidget;
    labels->setFixedWidth(std::max(110, fontMetrics().averageCharWidth() * 15));
    auto* stack = new QVBoxLayout(labels);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(1);
    stack->addWidget(title_);
    stack->addWidget(hint_);
    title_->setWordWrap(true);
    hint_->setWordWrap(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(10);
    row->addWidget(labels);
    row->addWidget(slider_, 1);
    row->addWidget(value_);
    row->addWidget(editor_);

    auto* reset = new QAction(tr("Reset %1 to Default").arg(config_.title), this);
    connect(reset, &QAction::triggered, this, [this] { camera_.reset({config_.name}); });
    addAction(reset);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(slider_, &QSlider::sliderMoved, this, [this](int v) {
        if (updating_) return;
        drag_ = v;
        showValue();
        if (config_.live) write(v);
    });
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        if (!drag_) return;  // released without moving: nothing to write
        double last = *drag_;
        drag_.reset();
        write(last);
        sync();
    });
    // Keys, the wheel, clicks on the groove and assistive technologies set
    // the value outright; each change is one write. Drags write above.
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        if (updating_ || slider_->isSliderDown()) return;
        // A locked row takes no value, whoever sets it.
        if (!isEnabled()) return sync();
        write(v);
        sync();
    });
    connect(&camera_, &Camera::controlsChanged, this, &SliderRow::sync);
    connect(&camera_, &Camera::statusChanged, this, &SliderRow::sync);
    sync();
}

bool scrollEnclosingArea(QWidget* widget, QWheelEvent* wheel) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            QApplication::sendEvent(area->viewport(), wheel);
            return true;
        }
    }
    wheel->ignore();
    return true;
}

bool SliderRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == slider_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();  // the focus ring
    if (watched == value_ && event->type() == QEvent::MouseButtonDblClick) {
        openEditor();
        return true;
    }
    if (watched == editor_) {
        // Escape, or leaving the field for another control, keeps the value
        // the row had; another window or a menu coming up leaves it open.
        if (event->type() == QEvent::FocusOut) {
            Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) closeEditor();
        }
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            closeEditor();
            slider_->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == slider_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                     !(key->modifiers() & ~Qt::KeypadModifier);
        if (enter || (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier)) {
            openEditor();
            return true;
        }
    }
    if (watched == slider_ && config_.stops && event->type() == QEvent::KeyPress) {
        int thirds = 0;
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Right:
                thirds = 1;
                break;
            case Qt::Key_Down:
            case Qt::Key_Left:
                thirds = -1;
                break;
            case Qt::Key_PageUp:
                thirds = 3;
                break;
            case Qt::Key_PageDown:
                thirds = -3;
                break;
        }
        if (thirds != 0) {
            stepStops(thirds);
            return true;
        }
    }
    if (watched != slider_ || event->type() != QEvent::Wheel)
        return QWidget::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (!slider_->hasFocus()) return scrollEnclosingArea(slider_, wheel);
    // A focused slider steps like the arrow keys, one write per notch.
    QPoint delta = wheel->angleDelta();
    wheelDelta_ += delta.y() != 0 ? delta.y() : delta.x();
    while (std::abs(wheelDelta_) >= 120) {
        bool up = wheelDelta_ > 0;
        if (config_.stops)
            stepStops(up ? 1 : -1);
        else
            slider_->triggerAction(up ? QAbstractSlider::SliderSingleStepAdd
                                      : QAbstractSlider::SliderSingleStepSub);
        wheelDelta_ -= up ? 120 : -120;
    }
    wheel->accept();
    return true;
}

void SliderRow::stepStops(int thirds) {
    int now = slider_->value();
    auto next = static_cast<int>(std::lround(std::max(now, 1) * std::exp2(thirds / 3.0)));
    if (next == now) next += thirds > 0 ? 1 : -1;
    // Through the slider, as any key: one write, within its range.
    slider_->setValue(std::clamp(next, slider_->minimum(), slider_->maximum()));
}

void SliderRow::openEditor() {
    if (!present_ || !isEnabled() || editor_->isVisible()) return;
    editor_->setText(valueText());
    editor_->setFixedWidth(value_->width() + platform::scaled(16, font()));
    value_->hide();
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
    editor_->selectAll();
}

void SliderRow::closeEditor() {
    if (editor_->isHidden()) return;
    bool focused = editor_->hasFocus();
    // Focus first: hiding the focused field would send it down the chain.
    if (focused && isEnabled()) slider_->setFocus(Qt::OtherFocusReason);
    editor_->hide();
    value_->show();
}

// Through the slider, as a key would: clamped to the range, one write,
// snapped to the row's step.
void SliderRow::takeTyped() {
    std::optional<double> typed =
        readTyped(editor_->text(), config_.format(slider_->maximum()),
                  config_.perUnit > 0 ? config_.perUnit : 1.0, config_.spokenUnit);
    if (!typed) {
        camera_.show(
            tr("\u201c%1\u201d is not a value for %2: type a number, such as %3.")
                .arg(editor_->text().trimmed(), config_.title, config_.format(slider_->value())));
        editor_->selectAll();
        return;
    }
    closeEditor();
    slider_->setValue(static_cast<int>(
        std::clamp<double>(std::round(*typed), slider_->minimum(), slider_->maximum())));
}

// The style's own focus mark on a slider is a faint tint of the handle; a
// ring in the highlight colour shows at a glance which slider the keys move.
void SliderRow::paintEvent(QPaintEvent*) {
    if (!slider_->hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(slider_->geometry()).adjusted(-3, -3, 3, 3), 5, 5);
}

// As wide as the widest text the row can show at this font (at least the
// layout's 64 at body text), so no value is ever cut.
void SliderRow::fitValueColumn() {
    int width = platform::scaled(64, font());
    if (shownRange_) {
        auto [low, high] = *shownRange_;
        QFontMetrics metrics(font());
        constexpr int SAMPLES = 64;
        for (int i = 0; i <= SAMPLES; ++i) {
            double v = low + (high - low) * i / SAMPLES;
            width = std::max(width,
                             metrics.horizontalAdvance(config_.format(snap(v, config_.step))) + 2);
        }
    }
    value_->setFixedWidth(width);
}

void SliderRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitValueColumn();
}

qint64 SliderRow::snap(double value, double step) {
    return static_cast<qint64>(std::round(value / step) * step);
}

QString SliderRow::valueText() const {
    std::optional<qint64> number = camera_.number(config_.name, config_.index);
    if (!drag_ && !number) return {};
    double current = drag_ ? *drag_ : static_cast<double>(*number);
    return config_.format(snap(current, config_.step));
}

bool SliderRow::hintShown() const {
    return !hint_->isHidden();
}

void SliderRow::sync() {
    std::optional<std::pair<double, double>> range = camera_.range(config_.name, config_.index);
    std::optional<qint64> number = camera_.number(config_.name, config_.index);
    present_ = range && number;
    setVisible(present_);
    if (!present_) return;
    auto it = camera_.controls().constFind(config_.name);
    bool locked = it != camera_.controls().constEnd() && it->locked;
    bool connected = camera_.status().kind == Camera::Status::connected;
    bool enable = !locked && connected;
    // A slider that locks under the keyboard hands the focus on rather
    // than leaving nothing focused: to the control that locked it, saying
    // why, where there is one.
    // Out of reach, the form goes as a whole and the window moves the focus.
    if (locked && connected && (slider_->hasFocus() || editor_->hasFocus())) {
        QWidget* next = config_.handOff;
        if (!next || !next->isVisible() || !next->isEnabled())
            next = platform::nextFocusable(slider_, this);
        if (next) next->setFocus(Qt::TabFocusReason);
        if (!config_.lockedNotice.isEmpty()) camera_.show(config_.lockedNotice);
    }
    if (!enable) closeEditor();
    setEnabled(enable);
    hint_->setVisible(locked && !config_.hint.isEmpty());

    auto clampInt = [](double v) {
        return static_cast<int>(std::clamp<double>(v, INT_MIN, INT_MAX));
    };
    if (range != shownRange_) {
        shownRange_ = range;
        fitValueColumn();
    }
    updating_ = true;
    slider_->setRange(clampInt(range->first), clampInt(range->second));
    if (!drag_) slider_->setValue(clampInt(static_cast<double>(*number)));
    updating_ = false;
    showValue();
}

// The value as the row shows it ("24 mm", not 240), and why a row is
// disabled, for screen readers as well as for the eye.
void SliderRow::showValue() {
    QString text = valueText();
    value_->setText(text);
    // A screen reader says the value in the row's units, then this: the
    // unit, or the text where it writes that number otherwise ("1/64 s"), so
    // no number is said twice.
    QString description = !config_.spokenUnit.isEmpty()               ? config_.spokenUnit
                          : text == QString::number(slider_->value()) ? QString()
                                                                      : text;
    if (!hint_->isHidden())
        description += (description.isEmpty() ? QString() : QStringLiteral(". ")) + config_.hint;
    // Every change is announced: only a change of the text is one.
    if (description != slider_->accessibleDescription())
        slider_->setAccessibleDescription(description);
}

void SliderRow::write(double value) {
    qint64 n = snap(value, config_.step);
    if (config_.commit)
        config_.commit(n);
    else
        camera_.set(config_.name, config_.index, n);
}
