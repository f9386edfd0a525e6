/*
 * Keeps a grid of preset tiles in step with the shelf, making widgets only where they are wanted.
 * A change on the shelf runs sync(), which matches old tiles to the new list; fill() then makes or
 * drops tiles by the range from wanted(), and setTiles() adopts, places and shows the result.
 * Scrolling goes straight to fill(), while resizing lays out first. made_ has one slot per entry
 * of shown_, null where there is no tile, and the cached sizes must be reset when the presets or
 * the font change.
 */
#include "ShotsGrid.h"

#include <QEvent>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "Camera.h"
#include "PresetButton.h"
#include "PresetShelf.h"
#include "SaveTile.h"
#include "TileButtonStyle.h"

ShotsGrid::ShotsGrid(Camera& camera, PresetShelf& shelf, QWidget* parent)
    : QWidget(parent), camera_(camera), shelf_(shelf), saveTile_(new SaveTile) {
    connect(saveTile_, &QAbstractButton::clicked, this, &ShotsGrid::saveShotRequested);
    connect(&shelf_, &PresetShelf::changed, this, &ShotsGrid::sync);
    sync();
}

// Up to this many presets every tile is made; beyond, only those near the view.
constexpr qsizetype EAGER = 500;

void ShotsGrid::sync() {
    const QList<Preset>& presets = shelf_.presets();
    // A poll that finds the folder as it was does no widget work.
    if (synced_ && presets == shown_) return;
    // Without this flag an empty folder would equal the initial empty shown_, and the first call
    // would never place the Save tile.
    synced_ = true;
    // Tiles keep their identity (the preset's file) across reloads.
    QHash<QByteArray, PresetButton*> existing;
    for (PresetButton* b : made_)
        if (b) existing.insert(b->preset().fileName(), b);
    shown_ = presets;
    made_.assign(size_t(presets.size()), nullptr);
    for (qsizetype i = 0; i < presets.size(); ++i) {
        PresetButton* same = existing.value(presets[i].fileName());
        // Its lens changed: a new tile.
        if (same && same->preset() == presets[i])
            made_[size_t(i)] = existing.take(presets[i].fileName());
    }
    // What was not taken above belongs to a preset that is gone or changed.
    for (PresetButton* gone : std::as_const(existing)) gone->deleteLater();
    rowHeight_ = cellWidth_ = -1;
    fill();
}

PresetButton* ShotsGrid::make(const Preset& preset) {
    auto* tile = new PresetButton(camera_, preset, this);
    connect(tile, &PresetButton::deleteAsked, this, [this, tile] { askDelete(tile); });
    return tile;
}

// Returns a half-open range of preset indexes. With 1000 presets, 4 columns, a row step of 48 and
// a 480-high view scrolled to 960, the rows run from 9 to 39, giving {36, 160}.
std::pair<qsizetype, qsizetype> ShotsGrid::wanted() {
    const qsizetype count = shown_.size();
    if (count <= EAGER) return {0, count};
    if (!area_)
        for (QWidget* up = parentWidget(); up && !area_; up = up->parentWidget())
            if ((area_ = qobject_cast<QScrollArea*>(up))) {
                // Connected once per scroll area: area_ then stays set, and the search runs again
                // only if that area is destroyed.
                connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this,
                        &ShotsGrid::fill);
                connect(area_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
                        &ShotsGrid::fill);
            }
    // Not yet seen through its scroll area: its first rows.
    if (!area_ || !isVisible()) return {0, std::min(count, EAGER / 4)};
    QWidget* viewport = area_->viewport();
    // The view's top edge in the grid's coordinates; it is negative while the grid starts below
    // that edge, which rowAt() takes as row 0.
    int top = mapFrom(viewport, QPoint(0, 0)).y(), seen = viewport->height();
    int step = rowHeight() + 8, columns = columnsFor(width() - 8);
    auto rowAt = [&](int y) { return qsizetype(std::max(0, y - 4) / step); };
    qsizetype first = rowAt(top - seen) * columns, last = (rowAt(top + 2 * seen) + 1) * columns;
    return {std::min(count, first), std::min(count, last)};
}

void ShotsGrid::fill() {
    auto [first, last] = wanted();
    QList<QWidget*> tiles;
    for (qsizetype i = 0; i < shown_.size(); ++i) {
        PresetButton*& tile = made_[size_t(i)];
        bool want = i >= first && i < last;
        if (want && !tile) {
            tile = make(shown_[i]);
        } else if (!want && tile && !tile->hasFocus() && !tile->isDown()) {
            // A focused or pressed tile is spared until a later pass, as dropping it would lose
            // the keyboard's place or a click under way.
            tile->deleteLater();
            tile = nullptr;
        }
        if (tile) tiles << tile;
    }
    tiles << saveTile_;
    if (tiles != tiles_) setTiles(tiles);
}

void ShotsGrid::resizeEvent(QResizeEvent*) {
    relayout();
    // A new width can change the column count and so which presets are in view; a small folder
    // already has all its tiles.
    if (shown_.size() > EAGER) fill();
}

void ShotsGrid::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_.size() > EAGER) fill();
}

void ShotsGrid::askDelete(PresetButton* tile) {
    // A copy, as the tile may be deleted by a sync while the question is open.
    Preset preset = tile->preset();
    QString question = tr("Delete \u201C%1\u201D?").arg(preset.name);
    auto* box =
        new QMessageBox(QMessageBox::Warning, question, question, QMessageBox::NoButton, window());
    box->setObjectName(QStringLiteral("confirmDelete"));
    box->setInformativeText(
        tr("It is removed from the shared presets folder, so the shortcut keypad and every "
           "other program that uses the folder lose it too."));
    QPushButton* remove = box->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    box->setDefaultButton(box->addButton(QMessageBox::Cancel));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPointer<PresetButton> asked = tile;
    connect(box, &QMessageBox::finished, this, [this, box, remove, asked, preset] {
        if (box->clickedButton() != remove) {
            if (asked) asked->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The next tile, else the one before, else Save…: by its file, as
        // the reading that follows may make a tile anew.
        std::optional<QByteArray> next;
        // Looked up before the removal, which can change tiles_. With A, B, C, Save, deleting B
        // picks C, and deleting C meets Save, which is no preset, and falls back to B.
        // Out-of-range places read as null.
        if (qsizetype at = tiles_.indexOf(asked.data()); at >= 0) {
            auto fileAt = [this](qsizetype k) -> std::optional<QByteArray> {
                auto* b = qobject_cast<PresetButton*>(tiles_.value(k));
                return b ? std::optional(b->preset().fileName()) : std::nullopt;
            };
            next = fileAt(at + 1);
            if (!next) next = fileAt(at - 1);
        }
        QString why = shelf_.remove(preset);
        if (!why.isEmpty()) {
            camera_.show(tr("Couldn't delete \u201C%1\u201D: %2").arg(preset.name, why));
            // The file stayed, so the focus goes back to its own tile.
            next = preset.fileName();
        }
        QWidget* focus = saveTile_;
        for (QWidget* t : std::as_const(tiles_))
            if (auto* b = qobject_cast<PresetButton*>(t); b && b->preset().fileName() == next)
                focus = b;
        focus->setFocus(Qt::OtherFocusReason);
    });
    box->open();
}

void ShotsGrid::setTiles(const QList<QWidget*>& tiles) {
    // Counted, for whoever checks that a quiet poll leaves the grid be.
    setProperty("tileSyncs", property("tileSyncs").toInt() + 1);
    tiles_ = tiles;
    rowHeight_ = cellWidth_ = -1;
    // Placed before they show: a visible tile that moves is repainted.
    for (QWidget* t : tiles_)
        if (t->parentWidget() != this) t->setParent(this);
    relayout();
    // Tab goes through the tiles in the grid's order, whenever each was made.
    for (qsizetype i = 1; i < tiles_.size(); ++i) QWidget::setTabOrder(tiles_[i - 1], tiles_[i]);
    // A child made after its parent was shown stays hidden until told to show.
    for (QWidget* t : tiles_)
        if (t->isHidden()) t->show();
}

int ShotsGrid::heightForWidth(int width) const {
    int columns = columnsFor(width - 8);
    // The Save tile takes one more place, and the division rounds up: 9 presets in 4 columns need
    // 3 rows, which at 40 high come to 8 + 120 + 16 = 144.
    int rows = (static_cast<int>(shown_.size()) + 1 + columns - 1) / columns;
    return 8 + rows * rowHeight() + (rows - 1) * 8;
}

void ShotsGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        rowHeight_ = cellWidth_ = -1;
        // The cached widths are keyed by name and lens, not by font, so they would outlive a font
        // change.
        widths_.clear();
        relayout();
    }
    QWidget::changeEvent(event);
}

// What every preset's tile would want, made or not.
int ShotsGrid::columnsFor(int width) const {
    if (cellWidth_ < 0) {
        cellWidth_ = std::max(96, saveTile_->sizeHint().width());
        for (const Preset& preset : shown_) {
            auto key = qMakePair(preset.name, preset.lens.value_or(-1));
            auto known = widths_.constFind(key);
            if (known == widths_.cend())
                known = widths_.insert(key, PresetButton::widthFor(preset, font()));
            cellWidth_ = std::max(cellWidth_, *known);
        }
        // Those of presets long gone are not kept for ever.
        if (widths_.size() > 2 * shown_.size() + 64) {
            // Starting over measures only the current presets. The cache then holds at most one
            // entry for each, below the limit, so this recursion goes one level deep.
            widths_.clear();
            cellWidth_ = -1;
            return columnsFor(width);
        }
    }
    // The last column has no gap after it, hence the added 8: a width of 420 with cells of 96
    // gives 428 / 104, so 4 columns. A cell wider than the row counts as the row's width.
    return std::max(1, (width + 8) / (std::min(cellWidth_, width) + 8));
}

// Asked for on every layout pass: worked out once per set of presets. Every
// tile has the same height.
int ShotsGrid::rowHeight() const {
    if (rowHeight_ < 0)
        rowHeight_ =
            std::max({40, TileButtonStyle::size(font()).height(), saveTile_->sizeHint().height()});
    return rowHeight_;
}

void ShotsGrid::relayout() {
    int inner = width() - 8;  // 4 on each side
    int columns = columnsFor(inner);
    // An inner width of 420 in 4 columns gives cells of (420 - 24) / 4 = 99. Tile 5 then sits in
    // row 1, column 1, at x = 4 + 107 = 111.
    int cell = (inner - (columns - 1) * 8) / columns;
    int h = rowHeight();
    auto put = [&](QWidget* tile, qsizetype i) {
        int r = int(i / columns), c = int(i % columns);
        QRect place(4 + c * (cell + 8), 4 + r * (h + 8), cell, h);
        if (tile->geometry() != place) tile->setGeometry(place);
    };
    // Placed by slot in made_, not by position in tiles_, so presets without a tile still keep
    // their space.
    for (size_t i = 0; i < made_.size(); i++)
        if (made_[i]) put(made_[i], qsizetype(i));
    put(saveTile_, shown_.size());
    // Has the enclosing layout ask for the height again, as the row count may have changed.
    updateGeometry();
}
