/*
 * Builds the scrollable settings form: one Section per group of camera controls, each made by its
 * own method. Going out, a widget's signal calls camera_; coming back, controlsChanged runs a sync
 * lambda that writes the camera's values into the widgets with their signals blocked, so that an
 * update is not sent back as a user's choice. Each sync lambda also runs once while its section is
 * built. Slider rows are described by a Config and work on camera_ themselves.
 */
#include "SettingsForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "Camera.h"
#include "FormParts.h"
#include "ShotsGrid.h"

// One decimal in the reader's own way, between `before` and `after`.
static QString scaled(qint64 v, double by, const QString& before, const QString& after) {
    // A raw 280 divided by 100, with "f/" before it, reads f/2.8, with the reader's own decimal
    // sign.
    return before + Format::decimal(static_cast<double>(v) / by) + after;
}

SettingsForm::SettingsForm(Camera& camera, PresetShelf& shelf, QWidget* parent)
    : QScrollArea(parent), camera_(camera), form_(new QWidget) {
    auto* sections = new QVBoxLayout(form_);
    sections->setContentsMargins(0, 4, 0, 12);
    sections->setSpacing(0);
    // A braced list is evaluated left to right, so this is both the order of building and the
    // order on screen. form_ already exists here, which row() needs for its parent.
    for (QWidget* section : {shots(shelf), lens(), whiteBalance(), exposure(), image(), framing()})
        sections->addWidget(section);
    sections->addStretch(1);
    setWidget(form_);
    // The form follows the viewport's width down to its own minimum; with the horizontal bar off,
    // anything wider would be cut.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);  // no invisible Tab stop between the controls
}

// Built inside the form: a row without a parent that shows itself would be a
// window of its own for a moment, and take the activation.
SliderRow* SettingsForm::row(SliderRow::Config config) {
    return new SliderRow(camera_, std::move(config), form_);
}

QWidget* SettingsForm::shots(PresetShelf& shelf) {
    auto* shots = new Section(tr("Shots"));
    auto* grid = new ShotsGrid(camera_, shelf);
    connect(grid, &ShotsGrid::saveShotRequested, this, &SettingsForm::saveShotRequested);
    shots->addRow(grid);
    return shots;
}

QWidget* SettingsForm::lens() {
    // An unreported control counts as automatic, so the manual position slider stays hidden until
    // the camera says otherwise.
    auto afOn = [this] { return camera_.boolean(QStringLiteral("focus-auto")).value_or(true); };
    auto* lens = new Section(tr("Lens"));
    lens->addRow(row({.title = tr("Zoom"),
                      .name = QStringLiteral("lens"),
                      .live = false,
                      .format = Format::lens,
                      .commit = [this](qint64 n) { camera_.moveLens(n); },
                      .perUnit = 10,
                      .spokenUnit = tr("mm")}));
    auto* segments = new QWidget;
    auto* segmentsLayout = new QHBoxLayout(segments);
    segmentsLayout->setContentsMargins(0, 0, 0, 0);
    segmentsLayout->setSpacing(0);
    auto* focusGroup = new QButtonGroup(segments);
    QPushButton* autoSegment = nullptr;
    for (auto [text, on] :
         {std::pair{QT_TR_NOOP("Auto"), true}, std::pair{QT_TR_NOOP("Manual"), false}}) {
        auto* b = new QPushButton(tr(text));
        if (on) autoSegment = b;
        b->setCheckable(true);
        // One of two: radio buttons to a screen reader, arrows move between them.
        b->setAutoExclusive(true);
        // The chosen half in the highlight colour: a style's own "checked"
        // look reads as unchosen in some palettes.
        b->setStyleSheet(
            QStringLiteral("QPushButton:checked { background: palette(highlight); "
                           "color: palette(highlighted-text); border: 1px solid "
                           "palette(highlight); border-radius: 4px; padding: 4px 12px; }"));
        // syncLens matches the buttons to the camera's state by this property, not by their order
        // in the group.
        b->setProperty("autofocus", on);
        focusGroup->addButton(b);
        segmentsLayout->addWidget(b);
        // Toggled, not clicked: a screen reader's Toggle action reaches the
        // camera as a click does. The model's own updates come blocked.
        connect(b, &QPushButton::toggled, this, [this, on = on, afOn](bool checked) {
            // A switch toggles both halves, one off and one on; only the half going on speaks to
            // the camera, and only if the camera is not in that state already.
            if (checked && afOn() != on) camera_.setAutofocus(on);
        });
    }
    lens->addRow(labeled(tr("Focus"), segments));
    auto* refocus = new QPushButton(tr("Refocus"));
    connect(refocus, &QPushButton::clicked, this, [this] { camera_.refocus(); });
    QWidget* autofocusRow = labeled(tr("Autofocus"), refocus);
    lens->addRow(autofocusRow);
    // syncLens shows and hides this holder and leaves the row's own visibility to the row.
    auto* focusHolder = new QWidget;
    auto* focusLayout = new QVBoxLayout(focusHolder);
    focusLayout->setContentsMargins(0, 0, 0, 0);
    focusLayout->addWidget(row({.title = tr("Focus Position"),
                                .name = QStringLiteral("focus"),
                                .handOff = autoSegment,
                                .lockedNotice = tr("Focus is automatic now")}));
    lens->addRow(focusHolder);
    auto syncLens = [afOn, focusGroup, autofocusRow, focusHolder] {
        bool on = afOn();
        const QList<QAbstractButton*> buttons = focusGroup->buttons();
        // All blockers live to the end of the lambda: checking one button unchecks the other, and
        // that one's toggled signal has to be silent too.
        std::vector<std::unique_ptr<QSignalBlocker>> quiet;
        for (QAbstractButton* b : buttons) quiet.push_back(std::make_unique<QSignalBlocker>(b));
        // Qt ignores unchecking the checked button of an exclusive set. Going from Auto to Manual,
        // setChecked(false) on Auto does nothing, then setChecked(true) on Manual switches both.
        for (QAbstractButton* b : buttons) b->setChecked(b->property("autofocus").toBool() == on);
        autofocusRow->setVisible(on);
        focusHolder->setVisible(!on);
    };
    // With lens as the context, the connection ends with the section whose widgets the lambda
    // holds.
    connect(&camera_, &Camera::controlsChanged, lens, syncLens);
    // The next controlsChanged may be a while off; this gives the widgets a state to start with.
    syncLens();
    return lens;
}

QWidget* SettingsForm::whiteBalance() {
    auto* color = new Section(tr("White Balance"));
    auto* awb = new QCheckBox(tr("Auto White Balance"));
    // Sends every toggle without comparing, so syncColor has to block the checkbox while it sets
    // it, or a camera update would be written back.
    connect(awb, &QCheckBox::toggled, this,
            [this](bool on) { camera_.set(QStringLiteral("wb-auto"), Value::boolean(on)); });
    auto* awbRow = new QWidget;
    auto* awbLayout = new QHBoxLayout(awbRow);
    awbLayout->setContentsMargins(12, 6, 12, 6);
    awbLayout->addWidget(awb);
    color->addRow(awbRow);
    // The raw value is already in kelvin, so there is no perUnit.
    color->addRow(row({.title = tr("Temperature"),
                       .name = QStringLiteral("wb"),
                       .step = 50,
                       .hint = tr("Turn off auto to adjust"),
                       .format = [](qint64 v) { return QString::number(v) + QStringLiteral(" K"); },
                       .spokenUnit = tr("kelvin"),
                       .handOff = awb,
                       .lockedNotice = tr("White balance is automatic now")}));
    auto* presets = new QWidget;
    auto* presetsLayout = new QHBoxLayout(presets);
    presetsLayout->setContentsMargins(0, 0, 0, 0);
    for (auto [text, kelvin] : {std::pair{QT_TR_NOOP("Warm 3200 K"), 3200},
                                std::pair{QT_TR_NOOP("Daylight 5600 K"), 5600}}) {
        auto* b = new QPushButton(tr(text));
        connect(b, &QPushButton::clicked, this,
                [this, kelvin = kelvin] { camera_.setWhiteBalance(kelvin); });
        presetsLayout->addWidget(b);
    }
    color->addRow(labeled(tr("Presets"), presets));
    auto syncColor = [this, awb] {
        QSignalBlocker quiet(awb);
        awb->setChecked(camera_.boolean(QStringLiteral("wb-auto")).value_or(true));
    };
    connect(&camera_, &Camera::controlsChanged, awb, syncColor);
    syncColor();
    return color;
}

QWidget* SettingsForm::exposure() {
    auto* exposure = new Section(tr("Exposure"));
    // The labels are translated; the data beside each is the fixed name sent to the camera and
    // looked up by syncMode.
    QComboBox* mode = picker({{tr("Auto"), QStringLiteral("auto")},
                              {tr("Aperture Priority"), QStringLiteral("aperture")},
                              {tr("Shutter Priority"), QStringLiteral("shutter")},
                              {tr("Manual"), QStringLiteral("manual")}});
    mode->setAccessibleName(tr("Mode"));
    // Any change of the current item, a screen reader's included; the
    // model's own come blocked.
    connect(mode, &QComboBox::currentIndexChanged, this, [this, mode](int i) {
        // -1 means no item is current, and itemData would give an empty mode.
        if (i < 0) return;
        camera_.set(QStringLiteral("exposure-mode"), Value::mode(mode->itemData(i).toString()));
    });
    exposure->addRow(labeled(tr("Mode"), mode));
    // Raw units are ten-thousandths of a second: 200 / 10000 is 0.02 s, or 1/50.
    exposure->addRow(row({.title = tr("Shutter"),
                          .name = QStringLiteral("exposure"),
                          .hint = tr("Set mode to Manual"),
                          .format = Format::shutter,
                          .perUnit = 10000,  // seconds
                          .stops = true,
                          .handOff = mode,
                          .lockedNotice = tr("The exposure mode sets the shutter now")}));
    exposure->addRow(
        row({.title = tr("Aperture"),
             .name = QStringLiteral("iris"),
             .hint = tr("Set mode to Manual or Aperture Priority"),
             .format = [](qint64 v) { return scaled(v, 100, QStringLiteral("f/"), {}); },
             .perUnit = 100,
             .spokenUnit = tr("f-number"),
             .handOff = mode,
             .lockedNotice = tr("The exposure mode sets the aperture now")}));
    exposure->addRow(row({.title = tr("Gain"), .name = QStringLiteral("gain")}));
    exposure->addRow(row({.title = tr("Brightness"), .name = QStringLiteral("brightness")}));
    auto syncMode = [this, mode] {
        QSignalBlocker quiet(mode);
        // A mode not in the list gives -1 from findData and leaves the box with nothing chosen;
        // with no mode reported, Auto is shown.
        mode->setCurrentIndex(mode->findData(
            camera_.mode(QStringLiteral("exposure-mode")).value_or(QStringLiteral("auto"))));
    };
    connect(&camera_, &Camera::controlsChanged, mode, syncMode);
    syncMode();
    return exposure;
}

QWidget* SettingsForm::image() {
    QPushButton* resetImage = link(tr("Reset Image"));
    connect(resetImage, &QPushButton::clicked, this, [this] {
        // Gain and brightness are reset from here too, though their sliders sit in the Exposure
        // section.
        camera_.reset({QStringLiteral("brightness"), QStringLiteral("contrast"),
                       QStringLiteral("saturation"), QStringLiteral("sharpness"),
                       QStringLiteral("gain")});
    });
    auto* image = new Section(tr("Image"), resetImage);
    image->addRow(row({.title = tr("Contrast"), .name = QStringLiteral("contrast")}));
    image->addRow(row({.title = tr("Saturation"), .name = QStringLiteral("saturation")}));
    image->addRow(row({.title = tr("Sharpness"), .name = QStringLiteral("sharpness")}));
    return image;
}

QWidget* SettingsForm::framing() {
    QPushButton* center = link(tr("Center"));
    connect(center, &QPushButton::clicked, this, [this] {
        // 100 is 1.0× on the slider below. Pan and tilt are two values of the one pantilt control,
        // so a single reset covers both.
        camera_.set(QStringLiteral("zoom"), Value::number(100));
        camera_.reset({QStringLiteral("pantilt")});
    });
    auto* framing = new Section(tr("Digital Framing"), center);
    framing->addRow(
        row({.title = tr("Digital Zoom"),
             .name = QStringLiteral("zoom"),
             .format = [](qint64 v) { return scaled(v, 100, {}, QStringLiteral("\u00d7")); },
             .perUnit = 100,
             .spokenUnit = tr("times")}));
    // Raw units are 3600 to the degree: 5400 reads 1.5°, and the step of 360 is 0.1°, the smallest
    // change one decimal can show.
    auto degrees = [](qint64 v) { return scaled(v, 3600, {}, QStringLiteral("\u00b0")); };
    framing->addRow(row({.title = tr("Pan"),
                         .name = QStringLiteral("pantilt"),
                         .step = 360,
                         .format = degrees,
                         .perUnit = 3600,
                         .spokenUnit = tr("degrees")}));
    framing->addRow(row({.title = tr("Tilt"),
                         .name = QStringLiteral("pantilt"),
                         .index = 1,
                         .step = 360,
                         .format = degrees,
                         .perUnit = 3600,
                         .spokenUnit = tr("degrees")}));
    QComboBox* flicker =
        picker({{tr("Off"), 0}, {tr("50 Hz"), 1}, {tr("60 Hz"), 2}, {tr("Auto"), 3}});
    flicker->setAccessibleName(tr("Anti-flicker"));
    connect(flicker, &QComboBox::currentIndexChanged, this, [this, flicker](int i) {
        if (i < 0) return;
        // The item's data, not its index: syncFlicker removes choices, and with Off gone index 0
        // is 50 Hz, value 1.
        camera_.set(QStringLiteral("powerline"), Value::number(flicker->itemData(i).toLongLong()));
    });
    framing->addRow(labeled(tr("Anti-flicker"), flicker));
    auto syncFlicker = [this, flicker] {
        // Inserting and removing items can move the current index, which would otherwise send a
        // new setting to the camera.
        QSignalBlocker quiet(flicker);
        // Exactly the choices the video driver offers, as the range it
        // reports: no Auto below UVC 1.5, and on Linux 6.12 none of those
        // the camera refused when it was plugged in (Off, or Auto).
        auto powerline = camera_.controls().constFind(QStringLiteral("powerline"));
        // A bound that is not reported keeps its default, so with neither known all four choices
        // are offered.
        qint64 first = 0, last = 3;
        if (powerline != camera_.controls().cend()) {
            if (powerline->min) first = powerline->min->asNumber().value_or(first);
            if (powerline->max) last = powerline->max->asNumber().value_or(last);
        }
        const std::pair<QString, qint64> choices[] = {
            {tr("Off"), 0}, {tr("50 Hz"), 1}, {tr("60 Hz"), 2}, {tr("Auto"), 3}};
        int at = 0;
        // Edits the list in place; at is where the next offered value belongs, and both lists
        // ascend. With all four shown and a range of 1 to 2, Off is removed at 0, 50 Hz and 60 Hz
        // move at to 2, and Auto is removed there. A later range of 0 to 3 puts both back in their
        // places.
        for (const auto& [text, value] : choices) {
            bool offered = value >= first && value <= last;
            bool shown = at < flicker->count() && flicker->itemData(at).toLongLong() == value;
            if (offered && !shown) flicker->insertItem(at, text, value);
            if (!offered && shown) flicker->removeItem(at);
            if (offered) at++;
        }
        // An unreported value counts as Off; a value outside the range finds no item and clears
        // the choice.
        flicker->setCurrentIndex(
            flicker->findData(camera_.number(QStringLiteral("powerline"), 0).value_or(0)));
    };
    connect(&camera_, &Camera::controlsChanged, flicker, syncFlicker);
    syncFlicker();
    return framing;
}
