// The Shots section's grid: a tile per preset in the presets folder, then
// the "Save…" tile, in as many equal columns as fit, 8 apart, each as wide as
// the widest tile wants (at least 96; a name too long for the row is cut).
// In a folder of more than a few hundred presets, only the tiles of the rows
// in view (and a view's height around them) are made, as they come into
// view; the others take their places without being widgets.
#pragma once

#include <QHash>
#include <QPair>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "Preset.h"

class Camera;
class PresetShelf;
class PresetButton;
class QScrollArea;
class SaveTile;

class ShotsGrid : public QWidget {
    Q_OBJECT
  public:
    ShotsGrid(Camera& camera, PresetShelf& shelf, QWidget* parent = nullptr);

    // Those made, in order, then "Save…"; never one that is on its way out.
    const QList<QWidget*>& tiles() const { return tiles_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }
    QSize minimumSizeHint() const override { return {104, heightForWidth(104)}; }

  signals:
    void saveShotRequested();

  protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void sync();
    // Asks before a preset's file goes; the focus moves on to its neighbour.
    void askDelete(PresetButton* tile);
    PresetButton* make(const Preset& preset);
    // Makes the tiles wanted now, and lets go of those far out of view.
    void fill();
    // The presets whose tiles are wanted: every one of a small folder, else
    // those of the rows in view and a view's height above and below.
    std::pair<qsizetype, qsizetype> wanted();
    void setTiles(const QList<QWidget*>& tiles);
    int rowHeight() const;
    int columnsFor(int width) const;
    void relayout();

    Camera& camera_;
    PresetShelf& shelf_;
    SaveTile* saveTile_;
    QList<QWidget*> tiles_;
    mutable int rowHeight_ = -1;
    mutable int cellWidth_ = -1;  // what the widest tile wants
    // What each preset's tile wants, by its name and lens: worked out once,
    // not for thousands of presets at each change of the folder.
    mutable QHash<QPair<QString, qint64>, int> widths_;
    // What the grid shows, and each preset's tile where one is made.
    QList<Preset> shown_;
    std::vector<PresetButton*> made_;
    bool synced_ = false;
    QPointer<QScrollArea> area_;  // the scroll area the grid is seen through
};
