// A preset tile in the shots grid.
#pragma once

#include <QAbstractButton>

#include "Camera.h"
#include "Preset.h"

// A tile that recalls one preset, with re-save and delete in its context menu.
class PresetButton : public QAbstractButton {
    Q_OBJECT
  public:
    PresetButton(Camera& camera, Preset preset, QWidget* parent = nullptr);

    const Preset& preset() const { return preset_; }
    // What its context menu offers: save over it, and delete it.
    QList<QAction*> menuActions();
    QString displayName() const;
    QString caption() const;

    QSize sizeHint() const override;
    // The width a tile of `preset` wants in `font`, with no tile made.
    static int widthFor(const Preset& preset, const QFont& font);
    QSize minimumSizeHint() const override { return sizeHint(); }

  signals:
    // Delete was chosen from its menu; the grid asks first.
    void deleteAsked();

  protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    Camera& camera_;
    Preset preset_;
};
