// What the window tests share: a content view in a main window, on the
// simulated camera through the real vuxactl.
#pragma once

#include <QMainWindow>
#include <QtTest>

#include <memory>

#include "ContentView.h"
#include "ModelSupport.h"
#include "SliderRow.h"
#include "VuxaControlApp.h"

namespace view_support {

// The window's tests write a settings file of their own, under `config`.
inline void useOwnSettings(const QTemporaryDir& config) {
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QCoreApplication::setOrganizationName("Pellworth");
    QCoreApplication::setApplicationName("Vuxa Control Tests");
}

using model_support::Rig;

// The whole app, not yet launched, on `rig`'s tools and presets folder (read
// when it is made, as from the environment of a real start).
inline std::unique_ptr<VuxaControlApp> appOn(const Rig& rig) {
    qputenv("VUXA_VUXACTL", rig.tools.vuxactl.toUtf8());
    qputenv("VUXA_SCRIPT", rig.tools.script.toUtf8());
    qputenv("VUXA_PRESETS", rig.presets.toUtf8());
    auto app = std::make_unique<VuxaControlApp>();
    qunsetenv("VUXA_VUXACTL");
    qunsetenv("VUXA_SCRIPT");
    qunsetenv("VUXA_PRESETS");
    return app;
}

// A content view on a camera that has read the simulated camera once.
struct Window {
    Rig rig;
    Camera camera{rig.tools};
    WindowModel model{camera};
    QMainWindow main;
    ContentView* view;

    Window() {
        view = new ContentView(model);
        view->poller().setTiming({200, 200});
        main.setCentralWidget(view);
        main.resize(1180, 820);
    }
    // Reads the camera afresh (a listing that starts from now), with or
    // without the window's polling under way.
    void connect() {
        int before = rig.looks();
        camera.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(rig.looks() > before && camera.isIdle(), 20000);
    }
    void settle(int listings) {
        QTRY_VERIFY_WITH_TIMEOUT(rig.listings() >= listings && camera.isIdle(), 20000);
    }
    SliderRow* row(const QString& title) const {
        for (SliderRow* r : view->findChildren<SliderRow*>())
            if (r->config().title == title) return r;
        return nullptr;
    }
    template <typename T>
    T* named(const QString& accessibleOrText) const {
        for (T* w : view->findChildren<T*>()) {
            if (w->accessibleName() == accessibleOrText) return w;
            if constexpr (std::is_base_of_v<QAbstractButton, T>)
                if (w->text() == accessibleOrText) return w;
        }
        return nullptr;
    }
};

}  // namespace view_support
