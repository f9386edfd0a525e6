// The Shots section's grid: a tile per preset in the presets folder, then
// the "Save…" tile, in as many equal columns as fit, 8 apart, each as wide as
// the widest tile wants (at least 96; a name too long for the row is cut). A
// folder of thousands gets its first tiles before the window paints, and
// the rest in batches after, the window answering between them.
#pragma once

#include <QWidget>

#include "Preset.h"

class Camera;
class PresetShelf;
class PresetButton;
class SaveTile;

class ShotsGrid : public QWidget {
    Q_OBJECT
  public:
    ShotsGrid(Camera& camera, PresetShelf& shelf, QWidget* parent = nullptr);

    // Those shown; never one that is on its way out.
    const QList<QWidget*>& tiles() const { return tiles_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }
    QSize minimumSizeHint() const override { return {104, heightForWidth(104)}; }

  signals:
    void saveShotRequested();

  protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }
    void changeEvent(QEvent* event) override;

  private:
    void sync();
    // Asks before a preset's file goes; the focus moves on to its neighbour.
    void askDelete(PresetButton* tile);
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
    // What the grid shows, and how many tiles it has made of it so far.
    QList<Preset> shown_;
    qsizetype made_ = 0;
    bool synced_ = false;
    bool batchPending_ = false;
};
