// The placeholder shown where there is nothing to show: symbol, heading,
// message and optional actions.
#pragma once

#include <QWidget>

class QLabel;

// Symbol, heading, message and optional actions, centred in all the space given.
class EmptyState : public QWidget {
    Q_OBJECT
  public:
    EmptyState(const QString& title, const QString& systemImage, const QString& message,
               QWidget* actions = nullptr, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void fitText();
    QLabel* text_;
};
