/*
 * Works out where a window should sit and how much room it has, from its decorated frame and its
 * screen's available area. Widening chooses an outer frame by plain arithmetic, then converts it
 * to the inner geometry that Qt sets. The other two functions measure the room left for content
 * and shift a window without resizing it. Nothing is remembered between calls.
 */
#include "WindowFit.h"

#include <QMainWindow>
#include <QScreen>
#include <QWindow>

#include "platform/Windows.h"

std::optional<QRect> fittedFrame(const QRect& frame, const std::optional<QRect>& visible) {
    if (frame.width() >= 1000) return std::nullopt;
    int width = 1180, x = frame.x();
    if (visible) {
        width = std::min(1180, visible->width());
        int maxX = visible->x() + visible->width();
        // A frame 800 wide at x 300 on a screen spanning 0 to 1366 becomes 1180 wide at x 186. The
        // outer max lets the left edge win.
        x = std::max(visible->x(), std::min(maxX - width, frame.x()));
    }
    return QRect(x, frame.y(), width, frame.height());
}

void widenWindow() {
    QWidget* window = platform::firstVisibleWindow();
    if (!window) return;
    QRect frame = window->frameGeometry();
    std::optional<QRect> visible;
    if (QScreen* screen = window->screen()) visible = screen->availableGeometry();
    std::optional<QRect> fitted = fittedFrame(frame, visible);
    if (!fitted) return;
    // The frame includes the decorations; the geometry Qt sets does not.
    QRect inner = window->geometry();
    // Only the horizontal values change: the left border is added to x, and both side borders come
    // off the width.
    window->setGeometry(fitted->x() + (inner.x() - frame.x()), inner.y(),
                        fitted->width() - (frame.width() - inner.width()), inner.height());
}

QSize screenRoom(QWidget* window) {
    QScreen* screen = window->screen();
    if (!screen) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    // What the window adds around its content: its menu bar, and its frame
    // where the platform has told it.
    QSize around(0, 0);
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->menuWidget()) {
        QWidget* menu = main->menuWidget();  // the height its layout gives it
        around.rheight() += menu->hasHeightForWidth() ? menu->heightForWidth(window->width())
                                                      : menu->sizeHint().height();
    }
    if (QWindow* handle = window->windowHandle()) {
        QMargins frame = handle->frameMargins();
        around += QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    }
    return screen->availableGeometry().size() - around;
}

void keepOnScreen(QWidget* window) {
    QScreen* screen = window->isWindow() ? window->screen() : nullptr;
    if (!screen || !window->isVisible()) return;
    QRect usable = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    QPoint to = frame.topLeft();
    // QRect::right() is the last pixel inside, hence the 1 added back. If the frame is wider than
    // the screen, its left edge is the one kept visible.
    if (frame.right() > usable.right())
        to.setX(std::max(usable.left(), usable.right() + 1 - frame.width()));
    if (frame.bottom() > usable.bottom())
        to.setY(std::max(usable.top(), usable.bottom() + 1 - frame.height()));
    if (to != frame.topLeft()) window->move(to);
}
