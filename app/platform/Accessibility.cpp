#include "Accessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace platform {

static const char ALERT_PROPERTY[] = "vuxaAlert";

// Qt asks the newest factory first, with the widget's own class: a marked
// label is an alert, not the label Qt's factory would make of it.
static QAccessibleInterface* alertFactory(const QString&, QObject* object) {
    if (!object->isWidgetType() || !object->property(ALERT_PROPERTY).toBool()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
}

void markAsAlert(QWidget* widget) {
    static const bool installed = (QAccessible::installFactory(alertFactory), true);
    (void)installed;
    widget->setProperty(ALERT_PROPERTY, true);
}

QWidget* nextFocusable(QWidget* from, const QWidget* skipping) {
    QWidget* window = from->window();
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() != window || (skipping && (w == skipping || skipping->isAncestorOf(w))))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) return w;
    }
    return nullptr;
}

}  // namespace platform
