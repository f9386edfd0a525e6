// The transient message: a pill at the bottom centre of its parent, red for
// a problem and quiet grey for a confirmation, sliding in and out unless the
// desktop asks for less motion; a click dismisses it. Screen readers hear
// both as alerts.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QLabel;
class QParallelAnimationGroup;
class QPropertyAnimation;

class MessageCapsule : public QWidget {
    Q_OBJECT
  public:
    explicit MessageCapsule(QWidget* parent);

    QString text() const;
    // Shows `message` (sliding in when it is new), or slides out with none.
    // Called again after the parent's size changes, to stay in place.
    void place(const std::optional<QString>& message, bool confirmation = false);
    bool confirmation() const { return confirmation_; }
    // Whether it is sliding in or out now.
    bool moving() const;
    std::function<void()> onClick;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    // One line when it fits in `maxWidth`, else wrapped within it.
    void setText(const QString& text, int maxWidth);
    void stopMoving();
    // How long a slide lasts: none where the desktop asks for less motion.
    int motion(int milliseconds) const;

    QLabel* label_;
    QGraphicsOpacityEffect* opacity_;
    // Made once, started for each message.
    QParallelAnimationGroup* enter_;
    QPropertyAnimation* slideIn_;
    QPropertyAnimation* fadeIn_;
    QParallelAnimationGroup* leave_;
    QPropertyAnimation* slideOut_;
    QPropertyAnimation* fadeOut_;
    bool leaving_ = false;
    bool confirmation_ = false;
};
