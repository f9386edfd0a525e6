// The indeterminate progress indicator: a ring of fading spokes.
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace platform {

class Spinner : public QWidget {
    Q_OBJECT
  public:
    explicit Spinner(int size, QColor color = QColor(), QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override { timer_.start(); }
    void hideEvent(QHideEvent*) override { timer_.stop(); }

  private:
    QColor color_;
    QTimer timer_;
    int step_ = 0;
};

}  // namespace platform
