// Pictures of the preview pane's two placeholders, which the simulated camera
// cannot bring about on its own (no device; access refused):
//   preview_panes OUT_DIR
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTimer>

#include "Camera.h"
#include "Preview.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    Camera camera;
    bool ready = false;
    camera.refresh([&] { ready = true; });

    // Each copy of the system platform has one function replaced: the first lists no devices, the
    // second denies access to whichever device is asked about.
    Preview::Platform none = Preview::systemPlatform();
    none.videoInputs = [] { return QList<platform::VideoDevice>(); };
    Preview::Platform refused = Preview::systemPlatform();
    refused.access = [](const platform::VideoDevice&) { return platform::CameraAccess::denied; };

    QMainWindow noVideo, denied;
    noVideo.setCentralWidget(new PreviewPane(camera, none));
    denied.setCentralWidget(new PreviewPane(camera, refused));
    for (QMainWindow* w : {&noVideo, &denied}) {
        w->resize(720, 480);
        w->show();
    }
    // The search is ended halfway to the pictures, leaving the pane 1.5 seconds to settle.
    QTimer::singleShot(1500, [&] {
        static_cast<PreviewPane*>(noVideo.centralWidget())->preview()->cancelSearch();
    });
    // The captured locals stay alive because app.exec() does not return until this callback calls
    // exit. The status is 1 if the refresh has not finished by then.
    QTimer::singleShot(3000, [&] {
        noVideo.grab().save(out + QStringLiteral("/no-video.png"));
        denied.grab().save(out + QStringLiteral("/camera-access-off.png"));
        app.exit(ready ? 0 : 1);
    });
    return app.exec();
}
