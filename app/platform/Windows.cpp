/*
 * Picks a widget by walking Qt's window list in order and matching each visible window to the
 * top-level widget that owns its handle.
 */
#include "Windows.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace platform {

QWidget* firstVisibleWindow() {
    // topLevelWidgets() has no order; the window list does.
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible()) continue;
        for (QWidget* widget : widgets) {
            if (widget->windowHandle() != window) continue;
            Qt::WindowType type = widget->windowType();
            // Popups, tooltips and splash screens have other types and are passed over.
            if (type == Qt::Window || type == Qt::Dialog) return widget;
        }
    }
    return nullptr;
}

}  // namespace platform
