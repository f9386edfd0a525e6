/*
 * Finds a window of the application to show, and brings a given one forward with the token of a
 * launch. Activation depends on the session: under Wayland the token goes into the environment and
 * Qt does the rest, under X11 with a token the messages go to the root window over Qt's own
 * connection, and otherwise Qt's plain request is used. On X11 the activation is sent before the
 * message that ends the startup feedback, and one flush at the end pushes out what is still
 * queued.
 */
#include "Windows.h"

#include <QApplication>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform {

QWidget* firstVisibleWindow() {
    // topLevelWidgets() has no order; the window list does.
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible()) continue;
        for (QWidget* widget : widgets) {
            // Pairs the ordered window with its widget; a window that belongs to no top-level
            // widget matches nothing and is passed over.
            if (widget->windowHandle() != window) continue;
            Qt::WindowType type = widget->windowType();
            // Popups, tooltips and tool windows have other types, so the search goes on past them.
            if (type == Qt::Window || type == Qt::Dialog) return widget;
        }
    }
    return nullptr;
}

static xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // Waits for the server's answer. The 0 has the server create a name it does not know yet; a
    // failed request gives XCB_ATOM_NONE. The reply is the caller's to free, and freeing null does
    // nothing.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return found;
}

// A startup notification message ("remove: ID=..."), in the 20-byte pieces
// the protocol sends it in, from a window of its own.
static void sendStartupMessage(xcb_connection_t* connection, xcb_window_t root,
                               const QByteArray& message) {
    xcb_window_t sender = xcb_generate_id(connection);
    // Never mapped, so never seen: its id is what ties the pieces of one message together for the
    // receiver.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, sender, root, -100, -100, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    // The closing zero byte is sent too, as it marks the message's end. With it, a 45-byte message
    // makes 46 bytes: pieces at 0, 20 and 40, the last carrying 6 bytes and zeros after them.
    QByteArray text = message + '\0';
    for (qsizetype at = 0; at < text.size(); at += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = at == 0 ? begin : more;
        memcpy(event.data.data8, text.constData() + at,
               size_t(std::min<qsizetype>(20, text.size() - at)));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_destroy_window(connection, sender);
}

void activateForLaunch(QWidget* widget, const QByteArray& token) {
    // Drops only the minimized state, so a maximized or full-screen window stays so.
    widget->setWindowState((widget->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    widget->show();
    widget->raise();
    // Read after show(), which creates the native window if there was none yet.
    QWindow* window = widget->windowHandle();
    if (!window) return;
    // Qt's Wayland shell activates with the token it finds here.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        if (!token.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", token);
        window->requestActivate();
        return;
    }
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || token.isEmpty()) {
        window->requestActivate();
        return;
    }
    // The launch's time, which the window manager weighs against the user's
    // last action before it hands the focus over.
    static const QRegularExpression timed(QStringLiteral("_TIME(\\d+)$"));
    QRegularExpressionMatch match = timed.match(QString::fromLatin1(token));
    // A token ending in "_TIME12345" gives 12345. Without that ending, or with a number too large
    // for 32 bits, the time is 0, which is XCB_CURRENT_TIME.
    uint32_t time = match.hasMatch() ? match.captured(1).toUInt() : XCB_CURRENT_TIME;
    xcb_connection_t* connection = x11->connection();
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = atom(connection, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1;  // from an application
    event.data.data32[1] = time;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // The launcher's busy feedback for the launch ends here.
    sendStartupMessage(connection, screen->root, "remove: ID=" + token);
    xcb_flush(connection);
}

}  // namespace platform
