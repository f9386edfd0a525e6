// The slider row of one numeric control: title, slider, value, the hint
// shown while it is locked, and a field for a typed value.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "Camera.h"
#include "Format.h"

class QLabel;
class QLineEdit;
class QSlider;
class QWheelEvent;

// Hands a wheel event that `widget` must not take to the scroll area around
// it, so the form scrolls and nothing else changes. Always consumes it.
bool scrollEnclosingArea(QWidget* widget, QWheelEvent* wheel);

// A labelled slider over one number of a control (a whole numeric control,
// or one half of a pair). Absent while the control has no range or value.
class SliderRow : public QWidget {
    Q_OBJECT
  public:
    struct Config {
        QString title;
        QString name;
        int index = 0;
        bool live = true;  // write while dragging, or only on release
        double step = 1;
        QString hint;  // shown under the title while locked
        std::function<QString(qint64)> format = Format::plain;
        std::function<void(qint64)> commit;  // replaces the default write
        // What assistive technologies hear: the value in the row's units
        // (the camera's number over `perUnit`), then `spokenUnit`.
        double perUnit = 1;
        QString spokenUnit;
        // Keys and the wheel move in photographic stops: Page Up and Down
        // double or halve the value, arrows and wheel notches a third of that.
        bool stops = false;
        // Where the keyboard focus goes when the row locks under it (the
        // control that locked it), and what is said then.
        QWidget* handOff = nullptr;
        QString lockedNotice;
    };

    SliderRow(Camera& camera, Config config, QWidget* parent = nullptr);

    // Nearest whole multiple of `step`, halves away from zero.
    static qint64 snap(double value, double step);

    const Config& config() const { return config_; }
    QSlider* slider() const { return slider_; }

    QString valueText() const;
    bool hintShown() const;
    // Whether the row takes part in the form (it has a range and a value).
    bool present() const { return present_; }
    // The field a precise value is typed into, in place of the value text:
    // opened with Enter or F2 on the slider or a double-click on the value.
    QLineEdit* editor() const { return editor_; }
    void openEditor();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void sync();
    void fitValueColumn();
    void showValue();
    void write(double value);
    // Moves the value by `thirds` thirds of a stop, at least one unit.
    void stepStops(int thirds);
    void closeEditor();
    void takeTyped();

    Camera& camera_;
    Config config_;
    std::optional<double> drag_;
    std::optional<std::pair<double, double>> shownRange_;
    bool present_ = false;
    bool updating_ = false;  // the slider is being set from the model, not the user
    QSlider* slider_;
    int wheelDelta_ = 0;  // eighths of a degree not yet stepped
    QLabel* title_;
    QLabel* hint_;
    QLabel* value_;
    QLineEdit* editor_;
};
