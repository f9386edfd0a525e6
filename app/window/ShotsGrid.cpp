#include "ShotsGrid.h"

#include <QEvent>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <optional>

#include "Camera.h"
#include "PresetButton.h"
#include "PresetShelf.h"
#include "SaveTile.h"

ShotsGrid::ShotsGrid(Camera& camera, PresetShelf& shelf, QWidget* parent)
    : QWidget(parent), camera_(camera), shelf_(shelf), saveTile_(new SaveTile) {
    connect(saveTile_, &QAbstractButton::clicked, this, &ShotsGrid::saveShotRequested);
    connect(&shelf_, &PresetShelf::changed, this, &ShotsGrid::sync);
    sync();
}

void ShotsGrid::sync() {
    const QList<Preset>& presets = shelf_.presets();
    // A poll that finds the folder as it was does no widget work.
    bool unchanged = synced_ && presets == shown_;
    if (unchanged && made_ >= presets.size()) return;
    constexpr qsizetype FIRST = 120, BATCH = 1000;
    qsizetype count = std::min(presets.size(), unchanged ? made_ + BATCH : std::max(FIRST, made_));
    synced_ = true;
    shown_ = presets;
    made_ = count;
    // Tiles keep their identity (the preset's file) across reloads.
    QHash<QByteArray, PresetButton*> existing;
    for (QWidget* tile : tiles_)
        if (auto* b = qobject_cast<PresetButton*>(tile)) existing.insert(b->preset().fileName(), b);
    QList<QWidget*> tiles;
    tiles.reserve(count + 1);
    for (qsizetype i = 0; i < count; ++i) {
        const Preset& preset = presets[i];
        PresetButton* same = existing.take(preset.fileName());
        if (same && same->preset() != preset) {
            existing.insert(preset.fileName(), same);  // its lens changed: a new tile
            same = nullptr;
        }
        if (!same) {
            same = new PresetButton(camera_, preset);
            connect(same, &PresetButton::deleteAsked, this, [this, same] { askDelete(same); });
        }
        tiles << same;
    }
    tiles << saveTile_;
    setTiles(tiles);
    if (count < presets.size() && !batchPending_) {
        batchPending_ = true;
        QTimer::singleShot(0, this, [this] {
            batchPending_ = false;
            sync();
        });
    }
}

void ShotsGrid::askDelete(PresetButton* tile) {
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
    const QSet<QWidget*> kept(tiles.begin(), tiles.end());
    for (QWidget* old : tiles_)
        if (!kept.contains(old)) old->deleteLater();
    tiles_ = tiles;
    rowHeight_ = cellWidth_ = -1;
    // Placed before they show: a visible tile that moves is repainted.
    for (QWidget* t : tiles_)
        if (t->parentWidget() != this) t->setParent(this);
    relayout();
    for (QWidget* t : tiles_)
        if (t->isHidden()) t->show();
}

int ShotsGrid::heightForWidth(int width) const {
    if (tiles_.isEmpty()) return 8;
    int columns = columnsFor(width - 8);
    int rows = (static_cast<int>(tiles_.size()) + columns - 1) / columns;
    return 8 + rows * rowHeight() + (rows - 1) * 8;
}

void ShotsGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        rowHeight_ = cellWidth_ = -1;
        relayout();
    }
    QWidget::changeEvent(event);
}

int ShotsGrid::columnsFor(int width) const {
    if (cellWidth_ < 0) {
        cellWidth_ = 96;
        for (QWidget* t : tiles_) cellWidth_ = std::max(cellWidth_, t->sizeHint().width());
    }
    return std::max(1, (width + 8) / (std::min(cellWidth_, width) + 8));
}

// Asked for on every layout pass: worked out once per set of tiles.
int ShotsGrid::rowHeight() const {
    if (rowHeight_ < 0) {
        rowHeight_ = 40;
        for (QWidget* t : tiles_) rowHeight_ = std::max(rowHeight_, t->sizeHint().height());
    }
    return rowHeight_;
}

void ShotsGrid::relayout() {
    int inner = width() - 8;  // 4 on each side
    int columns = columnsFor(inner);
    int cell = (inner - (columns - 1) * 8) / columns;
    int h = rowHeight();
    for (int i = 0; i < tiles_.size(); i++) {
        int r = i / columns, c = i % columns;
        QRect place(4 + c * (cell + 8), 4 + r * (h + 8), cell, h);
        if (tiles_[i]->geometry() != place) tiles_[i]->setGeometry(place);
    }
    updateGeometry();
}
