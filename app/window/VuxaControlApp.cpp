#include "VuxaControlApp.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QIcon>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

#include "Camera.h"
#include "ContentView.h"
#include "KeyboardHabits.h"
#include "Languages.h"
#include "SettingsKeys.h"
#include "Snapshot.h"
#include "WindowFit.h"
#include "WindowModel.h"
#include "platform/Autostart.h"
#include "platform/DeviceEvents.h"
#include "platform/OutsideFiles.h"
#include "platform/Ownership.h"
#include "platform/QuitSignals.h"
#include "platform/VideoDevices.h"
#include "platform/Windows.h"

VuxaControlApp::VuxaControlApp(Updater::Trust trust)
    : window_(std::make_unique<QMainWindow>()), program_(QCoreApplication::applicationFilePath()) {
    // The model is built here, all of it, and handed to the views.
    window_->setWindowTitle(tr("Vuxa Control"));
    window_->setObjectName(QStringLiteral("main"));
    window_->setWindowIcon(QIcon::fromTheme(QStringLiteral("vuxa-control"),
                                            QIcon(QStringLiteral(":/icons/vuxa-control.svg"))));
    // Building the content creates the camera model; it starts nothing yet.
    camera_ = std::make_unique<Camera>();
    Updater::Host host;
    host.bundle = Updater::runningBundle();
    host.alert = [this](const QString& title, const QString& text,
                        const std::function<void()>& dismissed) {
        auto* box =
            new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok, window_.get());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        connect(box, &QMessageBox::finished, this, [dismissed] {
            if (dismissed) dismissed();
        });
        box->open();
    };
    host.quit = [] { QCoreApplication::quit(); };
    updater_ = std::make_unique<Updater>(std::move(trust), std::move(host));
    model_ = std::make_unique<WindowModel>(*camera_, updater_.get());
    content_ = new ContentView(*model_);
    content_->poller().setActiveProbe(
        [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; });
    window_->setCentralWidget(content_);

    QMenu* file = window_->menuBar()->addMenu(tr("&File"));
    QAction* quit = file->addAction(tr("&Quit"));
    // Ctrl+Q whatever the platform theme maps the standard key to (some map
    // it to nothing).
    QList<QKeySequence> quitKeys{QKeySequence(Qt::CTRL | Qt::Key_Q)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Quit))
        if (!quitKeys.contains(key)) quitKeys << key;
    quit->setShortcuts(quitKeys);
    quit->setShortcutContext(Qt::ApplicationShortcut);
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, [this] { window_->close(); });

    QMenu* view = window_->menuBar()->addMenu(tr("&View"));
    QAction* refresh = view->addAction(tr("&Refresh"));
    refresh->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F5)});
    refresh->setShortcutContext(Qt::ApplicationShortcut);
    connect(refresh, &QAction::triggered, this, [this] { camera_->refresh(); });
    QAction* preview = view->addAction(tr("Show &Preview"));
    preview->setCheckable(true);
    connect(preview, &QAction::toggled, content_, &ContentView::setShowPreview);
    view->addSeparator();
    QAction* keep = view->addAction(tr("&Keep My Settings"));
    keep->setCheckable(true);
    keep->setChecked(camera_->keepsSettings());
    connect(keep, &QAction::toggled, camera_.get(), &Camera::setKeepsSettings);
    QAction* forget = view->addAction(tr("&Forget My Settings\u2026"));
    connect(forget, &QAction::triggered, this, &VuxaControlApp::confirmForget);
    QAction* whenClosed = view->addAction(tr("Keep Settings &When Closed"));
    whenClosed->setObjectName(QStringLiteral("keepWhenClosed"));
    whenClosed->setCheckable(true);
    whenClosed->setChecked(Autostart::enabled());
    connect(whenClosed, &QAction::triggered, this, &VuxaControlApp::keepWhenClosed);
    connect(view, &QMenu::aboutToShow, this, [this, forget, preview, whenClosed] {
        forget->setEnabled(!camera_->keptValues().isEmpty());
        preview->setChecked(content_->showPreview());
        whenClosed->setChecked(Autostart::enabled());
    });

    // Plugging a camera in or out, or waking, shows at once, not at the next
    // poll. One plug's events come settled; what one turn of the event loop
    // brings is one refresh.
    auto* events = new DeviceEvents(this);
    auto* settle = new QTimer(this);
    settle->setSingleShot(true);
    settle->setInterval(0);
    connect(events, &DeviceEvents::devicesChanged, this, [this, settle](const QStringList& gone) {
        camera_->noteGone(gone);
        settle->start();
    });
    connect(events, &DeviceEvents::woke, settle, qOverload<>(&QTimer::start));
    connect(settle, &QTimer::timeout, this, [this] { camera_->refresh(); });

    QMenu* help = window_->menuBar()->addMenu(tr("&Help"));
    QAction* about = help->addAction(tr("&About Vuxa Control"));
    about->setMenuRole(QAction::AboutRole);
    addKeyboardHabits(window_.get());
    // The content area, not the window with its menu bar, is 1180 x 820.
    window_->resize(1180, 820 + window_->menuBar()->sizeHint().height());
    QAction* checkUpdates = help->addAction(tr("Check for &Updates\u2026"));
    connect(checkUpdates, &QAction::triggered, this, [this] {
        if (updater_->feed() || updater_->packaged()) return updater_->check(true);
        // A build without a feed would do nothing at all: say why.
        QMessageBox::information(window_.get(), tr("Check for Updates"),
                                 tr("This copy of Vuxa Control was built without an "
                                    "update feed, so it can\u2019t check for updates."));
    });
    connect(about, &QAction::triggered, this, [this] {
        QString version = updater_->version() == QLatin1String("?")
                              ? QCoreApplication::applicationVersion()
                              : updater_->version();
        QString keeper = ownership_ && ownership_->peerRunning()
                             ? tr("The background keeper is running: it gives your kept "
                                  "settings back to the camera while this window is closed.")
                         : Autostart::enabled()
                             ? tr("The background keeper starts when this window closes.")
                             : tr("The background keeper is off: your kept settings go back "
                                  "to the camera only while this window is open.");
        QMessageBox::about(window_.get(), tr("About Vuxa Control"),
                           tr("<b>Vuxa Control %1</b> (build %2)<p>Sliders, toggles "
                              "and shot presets for the Vuxa camera, beside its "
                              "live video.<p>%3<p>\u00a9 2026 Pellworth. All "
                              "rights reserved.<br><a href=\"%4\">%4</a>")
                               .arg(version.toHtmlEscaped())
                               .arg(updater_->build())
                               .arg(keeper, QStringLiteral(VUXA_WEBSITE).toHtmlEscaped()));
    });
}

void VuxaControlApp::confirmForget() {
    // Forgetting cannot be undone: asked first, and confirmed after.
    auto* box =
        new QMessageBox(QMessageBox::Question, tr("Forget My Settings"),
                        tr("Forget your camera settings?"), QMessageBox::Cancel, window_.get());
    box->setInformativeText(
        tr("Vuxa Control will no longer put back the values you set on this camera "
           "when it returns."));
    QPushButton* forget = box->addButton(tr("Forget"), QMessageBox::DestructiveRole);
    box->setDefaultButton(QMessageBox::Cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &QMessageBox::finished, this, [this, box, forget] {
        if (box->clickedButton() != forget) return;
        camera_->forgetSettings();
        camera_->show(tr("Forgot your camera settings"), Camera::Tone::confirmation);
    });
    box->open();
}

void VuxaControlApp::keepWhenClosed(bool on) {
    QString why;
    if (!Autostart::setEnabled(on, program_, &why)) {
        qWarning("Keep Settings When Closed: %s", qUtf8Printable(why));
        QMessageBox::warning(window_.get(), tr("Keep Settings When Closed"),
                             tr("Vuxa Control couldn\u2019t change what starts at "
                                "login: %1")
                                 .arg(why));
        return;
    }
    // At once, not from the next login on.
    if (on && !(ownership_ && ownership_->peerRunning())) startKeeper();
    if (!on && ownership_) ownership_->stopPeer();
}

// Runs this same program with --background, which main turns into the keeper. Being detached, the
// process outlives this one; a failure to start is only logged.
void VuxaControlApp::startKeeper() {
    if (!QProcess::startDetached(program_, {QStringLiteral("--background")}))
        qWarning("Could not start the background keeper");
}

// Gives a pending restore a limited time to finish, in an event loop of its own, as it is called
// after the main loop has ended. Polling is cancelled first, and from then on the watch timer asks
// for listings itself.
void VuxaControlApp::finishRestore(int milliseconds) {
    if (!camera_->restorePending()) return;
    content_->poller().cancel();
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    QTimer watch;
    // Every 50 ms: a busy camera is left alone, an idle one with values still to restore is
    // refreshed, and an idle one with nothing pending ends the loop early.
    connect(&watch, &QTimer::timeout, &loop, [this, &loop] {
        if (!camera_->isIdle()) return;
        // A restore that waits for the next listing gets it now.
        if (camera_->restorePending())
            camera_->refresh();
        else
            loop.quit();
    });
    watch.start(50);
    loop.exec();
    if (camera_->restorePending()) qWarning("Quit before the camera's kept values were all back");
}

// The pointer is kept but not owned, so the Ownership object must outlive this one; main declares
// it earlier for that reason.
void VuxaControlApp::setOwnership(Ownership* ownership) {
    ownership_ = ownership;
    connect(ownership, &Ownership::raiseRequested, this, &VuxaControlApp::comeForward);
}

void VuxaControlApp::quit() {
    // Closing saves what closing saves; whatever else is open (a dialog)
    // does not keep the session's end waiting.
    window_->close();
    QCoreApplication::quit();
}

void VuxaControlApp::comeForward(const QByteArray& token) {
    platform::activateForLaunch(window_.get(), token);
    qInfo("Another launch asked for the window: the desktop was asked to bring it forward%s",
          token.isEmpty() ? " (the launch had no activation token)" : "");
}

VuxaControlApp::~VuxaControlApp() {
    // The window's views refer to the camera: they go first.
    window_.reset();
}

// What a desktop's panel may take of a screen that does not say.
constexpr int PANEL_ROOM = 48;

// Whether a frame lies on the screens there are now.
static bool onScreens(const QRect& frame) {
    // The whole frame must fit the usable area of a single screen. A window that straddles two
    // screens, or reaches under a panel, counts as off screen.
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(frame)) return true;
    return false;
}

void VuxaControlApp::placeWindow() {
    QByteArray saved = keys::read(keys::WINDOW_GEOMETRY);
    QRect before = window_->geometry();
    if (!saved.isEmpty() && window_->restoreGeometry(saved) &&
        (window_->isMaximized() || onScreens(window_->frameGeometry())))
        return;
    // The first size, or one that no longer fits: as much of the usual size
    // as the screen's usable area takes, centred on it.
    window_->setWindowState(Qt::WindowNoState);
    window_->setGeometry(before);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // The frame the platform adds, where it is known before showing.
    window_->winId();
    QMargins frame = window_->windowHandle() ? window_->windowHandle()->frameMargins() : QMargins();
    // Not known before the first show (on Wayland, where the window draws
    // its own title bar; under some window managers): room for a title bar
    // and borders all the same, so that neither ends up off the screen.
    QRect available = screen->availableGeometry();
    if (frame.isNull()) {
        int title = std::max(window_->style()->pixelMetric(QStyle::PM_TitleBarHeight),
                             2 * window_->fontMetrics().height());
        frame = QMargins(4, title + 4, 4, 4);
        // Nor does a Wayland compositor say what its panels take (Weston's
        // and GNOME's 32 px, Plasma's 44; sway's bar): where the screen's
        // usable area is the whole screen, room for a panel all the same, so
        // that neither the bottom nor the title bar ends up under one.
        if (available == screen->geometry()) available.adjust(0, PANEL_ROOM, 0, 0);
    }
    content_->fitSizes();
    QRect usable = available.marginsRemoved(frame);
    QSize size = before.size();
    // Placed by the compositor (Wayland), the window cannot move back onto
    // the screen when the preview widens it later: as wide from the start.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        size.setWidth(std::max(size.width(), content_->widthWanted()));
    size = size.boundedTo(usable.size());
    window_->setGeometry(QRect(usable.x() + (usable.width() - size.width()) / 2,
                               usable.y() + (usable.height() - size.height()) / 2, size.width(),
                               size.height()));
}

bool VuxaControlApp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.get() && event->type() == QEvent::Close)
        keys::write(keys::WINDOW_GEOMETRY, window_->saveGeometry());
    // Grown to a minimum that larger text raised: still on its screen.
    if (watched == window_.get() && event->type() == QEvent::Resize &&
        (window_->width() <= window_->minimumWidth() ||
         window_->height() <= window_->minimumHeight()))
        keepOnScreen(window_.get());
    return false;
}

// The window is placed before the filter is installed, so the filter doesn't act on the resizing
// that placing causes, and before it is shown, so it doesn't jump. The snapshot request waits for
// the event loop to run, which counts as the end of launching.
void VuxaControlApp::launch() {
    placeWindow();
    window_->installEventFilter(this);
    window_->show();
    // Closing the one window quits (Qt's default for the last window).
    QTimer::singleShot(0, this, [] { Snapshot::scheduleIfRequested(); });
}

// This program's file, links resolved; empty if the system will not say.
static std::string ownProgram() {
    char self[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    return std::string(self, size_t(length));
}

// The keeper is a program of its own beside this one: no display, no widgets.
static int runKeeper(char** argv) {
    std::string keeper = ownProgram();
    if (keeper.empty()) {
        fprintf(stderr, "VuxaControl: cannot find its own program: %s\n", strerror(errno));
        return 1;
    }
    // Swaps the last part of the path: "/opt/app/bin/VuxaControl" becomes
    // "/opt/app/bin/vuxa-keeper".
    keeper = keeper.substr(0, keeper.rfind('/') + 1) + "vuxa-keeper";
    // On success execv does not return: the keeper replaces this process, under the same process
    // id and with the same arguments. The lines below run only on failure.
    execv(keeper.c_str(), argv);
    fprintf(stderr, "VuxaControl: cannot start %s: %s\n", keeper.c_str(), strerror(errno));
    return 1;
}

static const char HELP[] =
    "Usage: VuxaControl [OPTION]...\n"
    "Shows the Vuxa camera's controls as sliders, toggles and pickers beside its\n"
    "live video, with shot presets. A second launch brings the open window forward.\n"
    "\n"
    "      --background  give each camera its kept settings back while no window\n"
    "                      is open (the keeper that login starts)\n"
    "      --simulated   try it without a camera: a simulated camera, with settings\n"
    "                      and presets of its own that go when the window closes\n"
    "      --help        display this help and exit\n"
    "      --version     output version information and exit\n"
    "\n"
    "Qt's own options (-platform, -style and the like) are accepted too.\n";

int VuxaControlApp::main(int argc, char** argv, Updater::Trust trust) {
    // Answered before any display is opened.
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--help")) {
            fputs(HELP, stdout);
            return 0;
        }
        if (!strcmp(argv[i], "--version")) {
            printf("Vuxa Control %s\n", VUXA_VERSION);
            return 0;
        }
        if (!strcmp(argv[i], "--background")) return runKeeper(argv);
    }
    // A demonstration that touches nothing of the user's: its own camera,
    // settings and presets, in a folder removed at the end.
    std::optional<QTemporaryDir> simulated;
    for (int i = 1; i < argc && !simulated; i++)
        if (!strcmp(argv[i], "--simulated")) simulated.emplace();
    if (simulated) {
        if (!simulated->isValid()) {
            fprintf(stderr, "VuxaControl: no temporary folder for the simulated camera: %s\n",
                    qPrintable(simulated->errorString()));
            return 1;
        }
        qputenv("VUXA_SIMULATOR", QFile::encodeName(simulated->filePath("camera.json")));
        qputenv("VUXA_PRESETS", QFile::encodeName(simulated->filePath("presets")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(simulated->filePath("config")));
        qunsetenv("VUXA_BACKEND");
        // Its picture: the plug-in beside the bundle, installed or built.
        QByteArray plugins = QFile::encodeName(QDir::cleanPath(
            QString::fromLocal8Bit(ownProgram().c_str()) + "/../../../../gst-plugins"));
        QByteArray path = qgetenv("GST_PLUGIN_PATH");
        qputenv("GST_PLUGIN_PATH", path.isEmpty() ? plugins : plugins + ':' + path);
    }
    // Before Qt's platform takes it from the environment.
    const QByteArray launchToken = Ownership::launchToken();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Pellworth"));
    QApplication::setApplicationName(QStringLiteral("Vuxa Control"));
    // QSettings would wait for good on a FIFO in the settings file's place.
    if (QString said = platform::setAsideIfNotAFile(platform::settingsFile()); !said.isEmpty())
        qWarning("%s", qPrintable(said));
    QApplication::setApplicationVersion(QStringLiteral(VUXA_VERSION));
    QApplication::setQuitOnLastWindowClosed(true);
    installTranslations(app);
    // The desktop matches the window to the installed launcher by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("vuxa-control"));
    // The session ending (a logout, its scope stopped) quits as Quit does;
    // caught from here on, heard once the event loop runs.
    VuxaControlApp* shellShown = nullptr;
    QuitSignals quitting([&shellShown] {
        if (shellShown) shellShown->quit();
    });
    // One window per user: a second launch brings the first forward.
    Ownership ownership(Ownership::Role::window);
    QString why;
    switch (ownership.claim(&why, launchToken)) {
        case Ownership::Claim::taken:
            break;
        case Ownership::Claim::heldElsewhere:
            if (why.isEmpty()) {
                // Said, as the window may be on another display or workspace;
                // the desktop decides whether it comes forward.
                printf(
                    "Vuxa Control is already open: the desktop was asked to bring its "
                    "window forward.\n");
                return 0;
            }
            fprintf(stderr, "VuxaControl: %s\n", qUtf8Printable(why));
            return 1;
        case Ownership::Claim::failed:
            qWarning("Cannot tell whether Vuxa Control already runs: %s", qUtf8Printable(why));
            break;
    }
    VuxaControlApp shell(std::move(trust));
    shell.setOwnership(&ownership);
    shellShown = &shell;
    shell.launch();
    app.exec();
    // A keeper on the simulated camera is a demonstration's (the login entry
    // starts one for real cameras): it ends with the window, as its folders
    // may. Else, closed with keeping on, the keeper takes over (started if
    // it does not run yet) and finishes any restore; with keeping off, this
    // process does.
    bool simulatedCamera = !qEnvironmentVariableIsEmpty("VUXA_SIMULATOR");
    if (simulatedCamera && ownership.peerRunning()) ownership.stopPeer();
    if (simulatedCamera || !Autostart::enabled())
        shell.finishRestore(5000);
    else if (!ownership.peerRunning())
        shell.startKeeper();
    return 0;
}
