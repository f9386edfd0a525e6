// The settings form: Shots, Lens, White Balance, Exposure, Image and
// Digital Framing. Every widget reads the camera model and writes through it.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>

#include "ContentView.h"
#include "Rows.h"

namespace {

// One inset section of the grouped form: a header above a rounded card.
class Section : public QWidget {
  public:
    // The link button is optional; the stretch before it holds it at the trailing edge, opposite
    // the title. Widgets here are made without a parent and get one from the layout they join.
    explicit Section(const QString& title, QPushButton* link = nullptr) {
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
        // The style sheet below selects by this name. QLabel is a QFrame too, so a plain QFrame
        // selector would draw the card's border around the labels in the rows as well.
        card_->setObjectName(QStringLiteral("card"));
        card_->setStyleSheet(QStringLiteral(
            "QFrame#card { background: palette(base); border: 1px solid palette(midlight); "
            "border-radius: 8px; }"));
        rows_ = new QVBoxLayout(card_);
        // Only top and bottom: rows bring their own side margins, as labeled() does with its 12.
        rows_->setContentsMargins(0, 4, 0, 4);
        rows_->setSpacing(0);
        layout->addWidget(card_);
    }
    // The card becomes the row's parent and deletes it with itself. Rows stand in the order they
    // are added.
    void addRow(QWidget* row) { rows_->addWidget(row); }

  private:
    QFrame* card_;
    QVBoxLayout* rows_;
};

// A link-style header button in the caption text style.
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

// A form row with a label on the leading side and content on the trailing side.
QWidget* labeled(const QString& label, QWidget* content) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 6, 12, 6);
    auto* text = new QLabel(label);
    text->setMinimumWidth(110);
    // Screen readers name a field by its label: on Linux a pop-up's own name
    // is its current value.
    text->setBuddy(content);
    // A button is left alone because it is announced by its own text, and a name that the caller
    // has already set is kept.
    if (content->accessibleName().isEmpty() && !qobject_cast<QAbstractButton*>(content))
        content->setAccessibleName(label);  // a group, such as the Focus segments
    layout->addWidget(text);
    layout->addStretch(1);
    layout->addWidget(content);
    return row;
}

// Passes the wheel on to the form (which scrolls) while the pop-up has no
// focus, so scrolling past it never changes the camera.
class WheelNeedsFocus : public QObject {
  public:
    // False lets the pop-up handle the event as usual. For a wheel turn without focus, the result
    // of scrollEnclosingArea decides: true ends the event here, false still hands it to the
    // pop-up.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Wheel || !widget || widget->hasFocus()) return false;
        return scrollEnclosingArea(widget, static_cast<QWheelEvent*>(event));
    }
};

QComboBox* picker(const QList<std::pair<QString, QVariant>>& choices) {
    // One filter serves every pop-up: it keeps no state, and installEventFilter takes no
    // ownership, so it has to outlive them.
    static WheelNeedsFocus wheelNeedsFocus;
    auto* combo = new QComboBox;
    // Tab and click give focus, the wheel does not. Under a policy that includes the wheel, the
    // first turn would focus the pop-up and the filter would then let it change the value.
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->installEventFilter(&wheelNeedsFocus);
    // The value travels as the item's data. The sync functions find an item by it and the change
    // handlers read it back, so the visible text can change freely.
    for (const auto& [text, value] : choices) combo->addItem(text, value);
    return combo;
}

// Tiles in as many columns of at least 96 as fit, 8 apart, sharing the width.
class TileGrid : public QWidget {
  public:
    // Takes the complete list in display order. Tiles also in the old list are reused as they are,
    // new ones are adopted, and those left out are deleted, so callers pass what they want to keep
    // every time.
    void setTiles(const QList<QWidget*>& tiles) {
        // Counted, for whoever checks that a quiet poll leaves the grid be.
        setProperty("tileSyncs", property("tileSyncs").toInt() + 1);
        // A set, so that comparing two lists of thousands of tiles stays linear. Deletion is
        // deferred to the event loop because a tile may be dropped while a handler of its own is
        // still running.
        const QSet<QWidget*> kept(tiles.begin(), tiles.end());
        for (QWidget* old : tiles_)
            if (!kept.contains(old)) old->deleteLater();
        tiles_ = tiles;
        // The new tiles may be taller or shorter, so the height is measured again; this has to
        // come before relayout, which uses it.
        rowHeight_ = -1;
        // Placed before they show: a visible tile that moves is repainted.
        for (QWidget* t : tiles_)
            if (t->parentWidget() != this) t->setParent(this);
        relayout();
        // setParent leaves a widget hidden, so adopted tiles need an explicit show. isHidden asks
        // for the tile's own state, not the window's: a kept tile in a window that is closed is
        // skipped.
        for (QWidget* t : tiles_)
            if (t->isHidden()) t->show();
    }
    // Those shown; never one that is on its way out.
    const QList<QWidget*>& tiles() const { return tiles_; }
    // n columns need 96n + 8(n - 1) = 104n - 8, hence the 8 added before dividing. A width of 200
    // gives 208 / 104 = 2 columns, 199 gives 1. The lower bound keeps a very narrow grid from
    // dividing by zero later.
    static int columnsFor(int width) { return std::max(1, (width + 8) / (96 + 8)); }
    bool hasHeightForWidth() const override { return true; }
    // Must count columns and margins as relayout does, or the last row is cut off or followed by a
    // gap. Five tiles at width 320: 312 inside, 3 columns, 2 rows; with rows 40 high that is 8 +
    // 80 + 8 = 96. An empty grid is just its margins.
    int heightForWidth(int width) const override {
        if (tiles_.isEmpty()) return 8;
        int columns = columnsFor(width - 8);
        int rows = (static_cast<int>(tiles_.size()) + columns - 1) / columns;
        return 8 + rows * rowHeight() + (rows - 1) * 8;
    }
    // Both hints work out to a single column. The minimum of 104 is one 96 tile plus the 4 on each
    // side.
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }
    QSize minimumSizeHint() const override { return {104, heightForWidth(104)}; }

  protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }
    // A new font or style can change the tiles' size hints, so the stored height is dropped before
    // placing them again.
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            rowHeight_ = -1;
            relayout();
        }
        QWidget::changeEvent(event);
    }

  private:
    // Asked for on every layout pass: worked out once per set of tiles.
    int rowHeight() const {
        if (rowHeight_ < 0) {
            // Rows share the height of the tallest tile, and are never lower than 40. The negative
            // value that leads here marks a height not yet measured.
            rowHeight_ = 40;
            for (QWidget* t : tiles_) rowHeight_ = std::max(rowHeight_, t->sizeHint().height());
        }
        return rowHeight_;
    }
    // Places tiles row by row from the current width. At 320 the inside is 312, in 3 columns of
    // (312 - 16) / 3 = 98, starting at x = 4, 110 and 216; the 2 left over by the division stay
    // empty at the right.
    void relayout() {
        int inner = width() - 8;  // 4 on each side
        int columns = columnsFor(inner);
        int cell = (inner - (columns - 1) * 8) / columns;
        int h = rowHeight();
        for (int i = 0; i < tiles_.size(); i++) {
            int r = i / columns, c = i % columns;
            QRect place(4 + c * (cell + 8), 4 + r * (h + 8), cell, h);
            if (tiles_[i]->geometry() != place) tiles_[i]->setGeometry(place);
        }
        // A new column count changes the height the grid needs, so the enclosing layout has to ask
        // again.
        updateGeometry();
    }
    mutable int rowHeight_ = -1;
    QList<QWidget*> tiles_;
};

// Turns the camera's integer units into text: 280 by 100 with "f/%.1f" reads "f/2.8". The format
// must take exactly one double.
QString scaled(qint64 v, double by, const char* format) {
    return QString::asprintf(format, static_cast<double>(v) / by);
}

}  // namespace

// The controls built here share a pattern: the widget's signal writes to the camera, while a sync
// function reads the camera back with the widget's signals blocked. Each sync is connected to a
// camera signal and then called once, since the signal alone would leave the first values unset.
// The widget is the connection's context, so the connection ends with it.
QWidget* ContentView::buildForm() {
    auto* form = new QWidget;
    auto* sections = new QVBoxLayout(form);
    sections->setContentsMargins(0, 4, 0, 12);
    sections->setSpacing(0);
    // Built inside the form: a row without a parent that shows itself would
    // be a window of its own for a moment, and take the activation.
    auto row = [this, form](SliderRow::Config config) {
        // Designated initializers have to follow the order in which Config declares its fields;
        // those left out keep their defaults.
        return new SliderRow(camera_, std::move(config), form);
    };
    // With no value from the camera, autofocus counts as on. The segments' handler and syncLens
    // both ask here, so they agree on that case.
    auto afOn = [this] { return camera_.boolean(QStringLiteral("focus-auto")).value_or(true); };

    // Shots.
    auto* shots = new Section(QStringLiteral("Shots"));
    auto* grid = new TileGrid;
    // Made once and passed to setTiles on every sync, always last, so it is never among the tiles
    // that get deleted.
    auto* saveTile = new SaveTile;
    connect(saveTile, &QAbstractButton::clicked, this, &ContentView::openNaming);
    // What the grid shows, and how many tiles it has made of it so far: a
    // folder of thousands gets its first tiles before the window paints, and
    // the rest in batches after, the window answering between them.
    struct Shots {
        QList<Preset> shown;
        qsizetype made = 0;
        bool synced = false;
        bool pending = false;
        std::function<void()> sync;
    };
    auto shotsState = std::make_shared<Shots>();
    // The function is stored inside the state it uses, so it holds that state weakly; a strong
    // pointer would be a cycle that never frees itself.
    shotsState->sync = [this, grid, saveTile, state = std::weak_ptr<Shots>(shotsState)] {
        std::shared_ptr<Shots> shots = state.lock();
        if (!shots) return;
        const QList<Preset>& presets = camera_.presets();
        // A poll that finds the folder as it was does no widget work.
        bool unchanged = shots->synced && presets == shots->shown;
        if (unchanged && shots->made >= presets.size()) return;
        constexpr qsizetype FIRST = 120, BATCH = 1000;
        // With 2500 presets the successive counts are 120, 1120, 2120 and 2500. When the list
        // itself has changed, the count stays at what was already made, so a reload halfway
        // through does not shrink the grid back to 120.
        qsizetype count = std::min(presets.size(),
                                   unchanged ? shots->made + BATCH : std::max(FIRST, shots->made));
        shots->synced = true;
        shots->shown = presets;
        shots->made = count;
        // Tiles keep their identity (the preset's file) across reloads.
        QHash<QByteArray, PresetButton*> existing;
        for (QWidget* tile : grid->tiles())
            if (auto* b = qobject_cast<PresetButton*>(tile))
                existing.insert(b->preset().fileName(), b);
        QList<QWidget*> tiles;
        tiles.reserve(count + 1);
        for (qsizetype i = 0; i < count; ++i) {
            const Preset& preset = presets[i];
            // take removes the entry, so one tile is never handed out twice should two presets
            // share a file name.
            PresetButton* same = existing.take(preset.fileName());
            if (same && same->preset() != preset) {
                existing.insert(preset.fileName(), same);  // its lens changed: a new tile
                same = nullptr;
            }
            // A replaced tile needs no cleanup here: it is missing from the new list, and setTiles
            // deletes it. New buttons get their parent there too.
            tiles << (same ? same : new PresetButton(camera_, preset));
        }
        tiles << saveTile;
        grid->setTiles(tiles);
        // presetsChanged can arrive between two batches and end up here as well; `pending` keeps
        // that from queuing a second timer.
        if (count < presets.size() && !shots->pending) {
            shots->pending = true;
            QTimer::singleShot(0, grid, [state] {
                if (std::shared_ptr<Shots> shots = state.lock()) {
                    // Cleared before the call, so that this sync can queue the next batch.
                    shots->pending = false;
                    shots->sync();
                }
            });
        }
    };
    // The connection, which ends with the grid, owns the state.
    auto syncShots = [shotsState] { shotsState->sync(); };
    connect(&camera_, &Camera::presetsChanged, grid, syncShots);
    syncShots();
    shots->addRow(grid);
    sections->addWidget(shots);

    // Lens.
    auto* lens = new Section(QStringLiteral("Lens"));
    lens->addRow(row({.title = QStringLiteral("Zoom"),
                      .name = QStringLiteral("lens"),
                      .live = false,
                      .format = Format::lens,
                      .commit = [this](qint64 n) { camera_.moveLens(n); },
                      .perUnit = 10,
                      .spokenUnit = QStringLiteral("mm")}));
    auto* segments = new QWidget;
    auto* segmentsLayout = new QHBoxLayout(segments);
    segmentsLayout->setContentsMargins(0, 0, 0, 0);
    segmentsLayout->setSpacing(0);
    auto* focusGroup = new QButtonGroup(segments);
    for (auto [text, on] : {std::pair{"Auto", true}, std::pair{"Manual", false}}) {
        auto* b = new QPushButton(QString::fromLatin1(text));
        b->setCheckable(true);
        // One of two: radio buttons to a screen reader, arrows move between them.
        b->setAutoExclusive(true);
        // The chosen half in the highlight colour: a style's own "checked"
        // look reads as unchosen in some palettes.
        b->setStyleSheet(
            QStringLiteral("QPushButton:checked { background: palette(highlight); "
                           "color: palette(highlighted-text); border: 1px solid "
                           "palette(highlight); border-radius: 4px; padding: 4px 12px; }"));
        // syncLens compares this with the camera's state to tell the two halves apart.
        b->setProperty("autofocus", on);
        focusGroup->addButton(b);
        segmentsLayout->addWidget(b);
        // Toggled, not clicked: a screen reader's Toggle action reaches the
        // camera as a click does. The model's own updates come blocked.
        connect(b, &QPushButton::toggled, this, [this, on, afOn](bool checked) {
            // A switch toggles both halves; only the one becoming checked may write. From Auto to
            // Manual, Auto reports false and stops here, then Manual, with `on` false while the
            // camera still says true, sends the change. A half that already matches the camera
            // sends nothing.
            if (checked && afOn() != on) camera_.setAutofocus(on);
        });
    }
    lens->addRow(labeled(QStringLiteral("Focus"), segments));
    auto* refocus = new QPushButton(QStringLiteral("Refocus"));
    connect(refocus, &QPushButton::clicked, this, [this] {
        camera_.send(QStringLiteral("script:refocus"), Tool::script, {QStringLiteral("refocus")});
    });
    QWidget* autofocusRow = labeled(QStringLiteral("Autofocus"), refocus);
    lens->addRow(autofocusRow);
    // Slider rows can show themselves, so the focus mode hides this holder around the row instead
    // of the row.
    auto* focusHolder = new QWidget;
    auto* focusLayout = new QVBoxLayout(focusHolder);
    focusLayout->setContentsMargins(0, 0, 0, 0);
    focusLayout->addWidget(
        row({.title = QStringLiteral("Focus Position"), .name = QStringLiteral("focus")}));
    lens->addRow(focusHolder);
    auto syncLens = [afOn, focusGroup, autofocusRow, focusHolder] {
        bool on = afOn();
        const QList<QAbstractButton*> buttons = focusGroup->buttons();
        std::vector<std::unique_ptr<QSignalBlocker>> quiet;
        // Both halves are blocked before either is set, because checking one unchecks the other
        // and that would signal too. The blockers last until the function returns.
        for (QAbstractButton* b : buttons) quiet.push_back(std::make_unique<QSignalBlocker>(b));
        for (QAbstractButton* b : buttons) b->setChecked(b->property("autofocus").toBool() == on);
        // Refocus is offered with autofocus on, the position slider with it off; never both.
        autofocusRow->setVisible(on);
        focusHolder->setVisible(!on);
    };
    connect(&camera_, &Camera::controlsChanged, lens, syncLens);
    syncLens();
    sections->addWidget(lens);

    // White Balance.
    auto* color = new Section(QStringLiteral("White Balance"));
    auto* awb = new QCheckBox(QStringLiteral("Auto White Balance"));
    connect(awb, &QCheckBox::toggled, this,
            [this](bool on) { camera_.set(QStringLiteral("wb-auto"), Value::boolean(on)); });
    auto* awbRow = new QWidget;
    auto* awbLayout = new QHBoxLayout(awbRow);
    awbLayout->setContentsMargins(12, 6, 12, 6);
    awbLayout->addWidget(awb);
    color->addRow(awbRow);
    color->addRow(row({.title = QStringLiteral("Temperature"),
                       .name = QStringLiteral("wb"),
                       .step = 50,
                       .hint = QStringLiteral("Turn off auto to adjust"),
                       .format = [](qint64 v) { return QString::number(v) + QStringLiteral(" K"); },
                       .spokenUnit = QStringLiteral("kelvin")}));
    auto* presets = new QWidget;
    auto* presetsLayout = new QHBoxLayout(presets);
    presetsLayout->setContentsMargins(0, 0, 0, 0);
    for (auto [text, kelvin] :
         {std::pair{"Warm 3200 K", "3200"}, std::pair{"Daylight 5600 K", "5600"}}) {
        auto* b = new QPushButton(QString::fromUtf8(text));
        // Kept as text because it is passed on as a script argument: Warm sends "3200".
        QString k = QString::fromLatin1(kelvin);
        connect(b, &QPushButton::clicked, this, [this, k] {
            camera_.send(QStringLiteral("script:wb-set"), Tool::script,
                         {QStringLiteral("wb-set"), k});
        });
        presetsLayout->addWidget(b);
    }
    color->addRow(labeled(QStringLiteral("Presets"), presets));
    auto syncColor = [this, awb] {
        // Without the blocker, a value read from the camera would be written straight back to it.
        QSignalBlocker quiet(awb);
        awb->setChecked(camera_.boolean(QStringLiteral("wb-auto")).value_or(true));
    };
    connect(&camera_, &Camera::controlsChanged, awb, syncColor);
    syncColor();
    sections->addWidget(color);

    // Exposure.
    auto* exposure = new Section(QStringLiteral("Exposure"));
    QComboBox* mode = picker({{QStringLiteral("Auto"), QStringLiteral("auto")},
                              {QStringLiteral("Aperture Priority"), QStringLiteral("aperture")},
                              {QStringLiteral("Shutter Priority"), QStringLiteral("shutter")},
                              {QStringLiteral("Manual"), QStringLiteral("manual")}});
    mode->setAccessibleName(QStringLiteral("Mode"));
    // Any change of the current item, a screen reader's included; the
    // model's own come blocked.
    connect(mode, &QComboBox::currentIndexChanged, this, [this, mode](int i) {
        // An index of -1 means no current item; its data would turn into an empty mode name.
        if (i < 0) return;
        camera_.set(QStringLiteral("exposure-mode"), Value::mode(mode->itemData(i).toString()));
    });
    exposure->addRow(labeled(QStringLiteral("Mode"), mode));
    exposure->addRow(row({.title = QStringLiteral("Shutter"),
                          .name = QStringLiteral("exposure"),
                          .hint = QStringLiteral("Set mode to Manual"),
                          .format = Format::shutter,
                          .perUnit = 10000}));  // seconds
    // The camera counts in hundredths: 280 is shown as f/2.8.
    exposure->addRow(row({.title = QStringLiteral("Aperture"),
                          .name = QStringLiteral("iris"),
                          .hint = QStringLiteral("Set mode to Manual or Aperture Priority"),
                          .format = [](qint64 v) { return scaled(v, 100, "f/%.1f"); },
                          .perUnit = 100,
                          .spokenUnit = QStringLiteral("f-number")}));
    exposure->addRow(row({.title = QStringLiteral("Gain"), .name = QStringLiteral("gain")}));
    exposure->addRow(
        row({.title = QStringLiteral("Brightness"), .name = QStringLiteral("brightness")}));
    auto syncMode = [this, mode] {
        QSignalBlocker quiet(mode);
        // No value from the camera reads as Auto. A mode that is not in the list makes findData
        // return -1, which leaves the pop-up without a selection.
        mode->setCurrentIndex(mode->findData(
            camera_.mode(QStringLiteral("exposure-mode")).value_or(QStringLiteral("auto"))));
    };
    connect(&camera_, &Camera::controlsChanged, mode, syncMode);
    syncMode();
    sections->addWidget(exposure);

    // Image.
    QPushButton* resetImage = link(QStringLiteral("Reset Image"));
    connect(resetImage, &QPushButton::clicked, this, [this] {
        // Also resets brightness and gain, whose sliders stand in the Exposure section.
        camera_.reset({QStringLiteral("brightness"), QStringLiteral("contrast"),
                       QStringLiteral("saturation"), QStringLiteral("sharpness"),
                       QStringLiteral("gain")});
    });
    auto* image = new Section(QStringLiteral("Image"), resetImage);
    image->addRow(row({.title = QStringLiteral("Contrast"), .name = QStringLiteral("contrast")}));
    image->addRow(
        row({.title = QStringLiteral("Saturation"), .name = QStringLiteral("saturation")}));
    image->addRow(row({.title = QStringLiteral("Sharpness"), .name = QStringLiteral("sharpness")}));
    sections->addWidget(image);

    // Digital Framing.
    QPushButton* center = link(QStringLiteral("Center"));
    connect(center, &QPushButton::clicked, this, [this] {
        // Zoom is in hundredths, so 100 is 1.0×. Pan and tilt are one control, and the single
        // reset below covers both.
        camera_.set(QStringLiteral("zoom"), Value::number(100));
        camera_.reset({QStringLiteral("pantilt")});
    });
    auto* framing = new Section(QStringLiteral("Digital Framing"), center);
    framing->addRow(row({.title = QStringLiteral("Digital Zoom"),
                         .name = QStringLiteral("zoom"),
                         .format = [](qint64 v) { return scaled(v, 100, "%.1f\u00d7"); },
                         .perUnit = 100,
                         .spokenUnit = QStringLiteral("times")}));
    // 3600 units make a degree: 5400 reads 1.5°. The step of 360 in the two rows below is a tenth
    // of a degree, the smallest change this format can show.
    auto degrees = [](qint64 v) { return scaled(v, 3600, "%.1f\u00b0"); };
    framing->addRow(row({.title = QStringLiteral("Pan"),
                         .name = QStringLiteral("pantilt"),
                         .step = 360,
                         .format = degrees,
                         .perUnit = 3600,
                         .spokenUnit = QStringLiteral("degrees")}));
    // Shares the "pantilt" control with Pan; the index is what sets the two rows apart.
    framing->addRow(row({.title = QStringLiteral("Tilt"),
                         .name = QStringLiteral("pantilt"),
                         .index = 1,
                         .step = 360,
                         .format = degrees,
                         .perUnit = 3600,
                         .spokenUnit = QStringLiteral("degrees")}));
    QComboBox* flicker = picker({{QStringLiteral("Off"), 0},
                                 {QStringLiteral("50 Hz"), 1},
                                 {QStringLiteral("60 Hz"), 2},
                                 {QStringLiteral("Auto"), 3}});
    flicker->setAccessibleName(QStringLiteral("Anti-flicker"));
    connect(flicker, &QComboBox::currentIndexChanged, this, [this, flicker](int i) {
        if (i < 0) return;
        // The item's data is the number the camera is given, not the item's position, so the
        // entries can be reordered without changing what is sent.
        camera_.set(QStringLiteral("powerline"), Value::number(flicker->itemData(i).toLongLong()));
    });
    framing->addRow(labeled(QStringLiteral("Anti-flicker"), flicker));
    auto syncFlicker = [this, flicker] {
        QSignalBlocker quiet(flicker);
        // No value from the camera is shown as Off.
        flicker->setCurrentIndex(
            flicker->findData(camera_.number(QStringLiteral("powerline"), 0).value_or(0)));
    };
    connect(&camera_, &Camera::controlsChanged, flicker, syncFlicker);
    syncFlicker();
    sections->addWidget(framing);
    // Takes up spare height, so the sections stay together at the top of a tall window.
    sections->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidget(form);
    // The form follows the width of the visible area, which is what lets the shots grid change its
    // columns. With the horizontal bar off as well, content wider than that area has no bar to
    // reach it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);  // no invisible Tab stop between the controls
    return scroll;
}
