// The "Save…" tile at the end of the shots grid.
#pragma once

#include <QAbstractButton>

class SaveTile : public QAbstractButton {
    Q_OBJECT
  public:
    explicit SaveTile(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override;
};
