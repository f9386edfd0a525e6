// The transient message: a red pill at the bottom centre of its parent,
// sliding in and out; a click dismisses it. Screen readers hear it as an
// alert.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QLabel;

class MessageCapsule : public QWidget {
    Q_OBJECT
  public:
    explicit MessageCapsule(QWidget* parent);

    QString text() const;
    // Shows `message` (sliding in when it is new), or slides out with none.
    // Called again after the parent's size changes, to stay in place.
    void place(const std::optional<QString>& message);
    std::function<void()> onClick;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    // One line when it fits in `maxWidth`, else wrapped within it.
    void setText(const QString& text, int maxWidth);
    void stopMoving();

    QLabel* label_;
    QGraphicsOpacityEffect* opacity_;
    bool leaving_ = false;
};
