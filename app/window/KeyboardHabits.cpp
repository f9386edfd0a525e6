/*
 * An event filter on the whole application turns a plain Enter on a focused button of one window
 * into a click, and a shortcut on that window sends F10 to the first entry of its menu bar. Both
 * objects are children of the window and go with it.
 */
#include "KeyboardHabits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QRadioButton>
#include <QShortcut>

namespace {

class EnterPresses : public QObject {
  public:
    explicit EnterPresses(QMainWindow* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;

        auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad arrives with KeypadModifier, so that one is let through;
        // Ctrl+Enter or Shift+Enter passes on untouched.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            key->modifiers() & ~Qt::KeypadModifier)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // Check boxes and radio buttons keep Enter for the form, as elsewhere.
        if (!button || button->window() != window_ || !button->hasFocus() || !button->isEnabled() ||
            qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            return false;
        button->animateClick();
        return true;
    }

  private:
    QMainWindow* window_;
};

}  // namespace

void addKeyboardHabits(QMainWindow* window) {
    qApp->installEventFilter(new EnterPresses(window));
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    QObject::connect(f10, &QShortcut::activated, window, [window] {
        QMenuBar* bar = window->menuBar();
        // A menu bar without entries has no first one to take.
        if (!bar->actions().isEmpty()) bar->setActiveAction(bar->actions().first());
    });
}
