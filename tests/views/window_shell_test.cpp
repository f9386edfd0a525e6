// The window against the real vuxactl and the simulated camera: the shell: menus, the preview
// toggle, launching, quitting, the window's place, the snapshot, and settings that come back after
// a replug.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>

#include "ContentView.h"
#include "EmptyState.h"
#include "HeaderBar.h"
#include "MessageCapsule.h"
#include "ModelSupport.h"
#include "PresetButton.h"
#include "Preview.h"
#include "SaveTile.h"
#include "SliderRow.h"
#include "Snapshot.h"
#include "ViewSupport.h"
#include "VuxaControlApp.h"
#include "platform/Autostart.h"
#include "platform/Ownership.h"

using model_support::Rig;
using view_support::Window;

class ShellTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void previewToggleKeepsTheFormAndTheMinimumFollows();
    void minimumFollowsThePreviewAtEveryToggle();
    void previewPreferencePersists();
    void snapshotWrittenReplacedOrSilent();
    void shellWindowAndRefreshCommand();
    void launchShowsOneActiveWindowThatPollsAtTheActivePace();
    void enterPressesButtonsAndF10OpensTheMenus();
    void windowPlaceIsRememberedWhereItFits();
    void desktopMenus();
    void keepWhenClosedStartsAndStopsTheKeeper();
    void quitMidRestoreFinishesItFirst();
    void settingsMadeInTheWindowComeBackAfterAReplug();

  private:
    QTemporaryDir config_;
};

void ShellTest::initTestCase() {
    view_support::useOwnSettings(config_);
}

void ShellTest::init() {
    QSettings().clear();
}

// Every window that shows itself, top-level widgets only.
class WindowsShown : public QObject {
  public:
    QList<QWidget*> shown;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) shown << w;
        return false;
    }
};

// The text of the modal box `trigger` opens, which is then closed.
static QString boxText(const std::function<void()>& trigger) {
    QString text;
    QTimer::singleShot(200, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->close();
        }
    });
    trigger();
    for (int waited = 0; text.isEmpty() && waited < 50; waited++) QTest::qWait(100);
    return text;
}

void ShellTest::previewToggleKeepsTheFormAndTheMinimumFollows() {
    Window w;
    w.main.resize(1180, 560);
    w.connect();
    w.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.main));
    QVERIFY(w.view->showPreview());
    // With the preview, the window keeps room for the pane and the form.
    w.main.resize(440, 499);
    QVERIFY2(w.main.width() >= 520 + 440, qPrintable(QString::number(w.main.width())));
    QVERIFY(w.view->minimumWidth() >= 520 + 440);

    QScrollBar* scroll = w.view->findChild<QScrollArea*>()->verticalScrollBar();
    QTRY_VERIFY(scroll->maximum() > 0);
    scroll->setValue(scroll->maximum() / 2);
    int position = scroll->value();
    QSlider* gain = w.row("Gain")->slider();
    gain->setFocus();
    auto* toggle = w.named<QToolButton>("Preview");
    toggle->click();  // off
    QVERIFY(!w.view->showPreview());
    QCOMPARE(w.row("Gain")->slider(), gain);  // the same form, not a new one
    QVERIFY(gain->hasFocus());
    QCOMPARE(w.view->minimumWidth(), 440);
    QTRY_VERIFY((w.main.resize(440, 560), w.main.width() == 440));  // once the layout caught up
    toggle->click();                                                // on again
    QVERIFY(gain->hasFocus());
    QCOMPARE(w.view->findChild<QScrollArea*>()->verticalScrollBar(), scroll);
    QVERIFY(scroll->value() > 0 || position == 0);
}

void ShellTest::minimumFollowsThePreviewAtEveryToggle() {
    Window w;
    w.connect();
    w.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.main));
    QTRY_VERIFY(w.view->minimumWidth() >= 520 + 440);
    int withPreview = w.view->minimumWidth();
    auto* toggle = w.named<QToolButton>("Preview");
    QImage on = toggle->icon().pixmap(16).toImage();
    w.view->setShowPreview(false);
    QTRY_COMPARE(w.view->minimumWidth(), 440);
    QVERIFY(toggle->icon().pixmap(16).toImage() != on);  // off looks off
    w.view->setShowPreview(true);
    QTRY_COMPARE(w.view->minimumWidth(), withPreview);
    // At its smallest, the preview ends before the form begins.
    w.main.resize(w.main.minimumSizeHint());
    QWidget* pane = w.view->findChild<PreviewPane*>();
    QWidget* form = w.view->findChild<QScrollArea*>();
    QTRY_VERIFY(pane && form && pane->isVisible());
    QVERIFY(pane->mapTo(w.view, QPoint(pane->width(), 0)).x() <= form->mapTo(w.view, QPoint()).x());
    w.view->poller().cancel();
    QTRY_VERIFY(w.camera.isIdle());
}

void ShellTest::previewPreferencePersists() {
    {
        Window w;
        w.connect();
        w.main.show();
        QVERIFY(w.view->showPreview());  // first launch
        w.named<QToolButton>("Preview")->click();
        QVERIFY(!w.view->showPreview());
        QCOMPARE(w.named<QToolButton>("Preview")->toolTip(), QString("Show the video preview"));
    }
    QCOMPARE(QSettings().value("showPreview").toBool(), false);
    Window again;
    QVERIFY(!again.view->showPreview());
}

void ShellTest::snapshotWrittenReplacedOrSilent() {
    Window w;
    w.connect();
    w.main.show();
    QTemporaryDir dir;
    QString path = dir.filePath("shot.png");
    QFile old(path);
    old.open(QIODevice::WriteOnly);
    old.write("not a picture");
    old.close();
    qputenv("VUXA_SNAPSHOT", path.toUtf8());
    qputenv("VUXA_SNAPSHOT_DELAY", "0.2");
    Snapshot::scheduleIfRequested();
    QTRY_VERIFY(QImage(path).width() > 0);  // replaced by a real PNG
    QCOMPARE(QImage(path).size(), w.main.size());

    qputenv("VUXA_SNAPSHOT", dir.filePath("missing/dir/shot.png").toUtf8());
    Snapshot::scheduleIfRequested();
    QTest::qWait(400);
    QVERIFY(!QFileInfo::exists(dir.filePath("missing")));  // silently nothing
    qunsetenv("VUXA_SNAPSHOT");
    qunsetenv("VUXA_SNAPSHOT_DELAY");
}

void ShellTest::shellWindowAndRefreshCommand() {
    Rig rig;
    std::unique_ptr<VuxaControlApp> app = view_support::appOn(rig);
    QCOMPARE(app->window().windowTitle(), QString("Vuxa Control"));
    QCOMPARE(app->content().minimumSize(), QSize(440, 480));
    app->launch();
    QTRY_VERIFY_WITH_TIMEOUT(rig.listings() >= 1 && app->camera().isIdle(),
                             20000);  // polling began
    QAction* refresh = nullptr;
    for (QAction* menu : app->window().menuBar()->actions())
        for (QAction* a : menu->menu()->actions())
            if (a->text() == "&Refresh") refresh = a;
    QVERIFY(refresh);
    QCOMPARE(refresh->shortcuts(),
             (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F5)}));
    int before = rig.listings();
    refresh->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(rig.listings() > before, 20000);
    app->content().poller().cancel();
}

void ShellTest::launchShowsOneActiveWindowThatPollsAtTheActivePace() {
    Rig rig;
    qputenv("VUXA_VUXACTL", rig.tools.vuxactl.toUtf8());
    qputenv("VUXA_PRESETS", rig.presets.toUtf8());
    WindowsShown windows;
    qApp->installEventFilter(&windows);
    VuxaControlApp app;
    qunsetenv("VUXA_VUXACTL");
    qunsetenv("VUXA_PRESETS");
    app.launch();
    QVERIFY(QTest::qWaitForWindowActive(&app.window()));
    QTRY_VERIFY_WITH_TIMEOUT(rig.listings() >= 1 && app.camera().isIdle(), 20000);
    QTest::qWait(200);  // the rows the listing brought are built by now
    qApp->removeEventFilter(&windows);
    // No row or tile ever flashed up as a window of its own to steal activation.
    QCOMPARE(windows.shown, QList<QWidget*>{&app.window()});
    QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
    // Active: a listing every 1.5 s, not every 6.
    int before = rig.listings();
    QTRY_VERIFY_WITH_TIMEOUT(rig.listings() >= before + 2, 5500);
    app.content().poller().cancel();
}

// Enter presses the focused button or tile, as Space does; a check box keeps
// it; F10 opens the menus.
void ShellTest::enterPressesButtonsAndF10OpensTheMenus() {
    Rig rig;
    QDir().mkpath(rig.presets);
    QFile wide(rig.presets + "/Wide.env");
    QVERIFY(wide.open(QIODevice::WriteOnly));
    wide.write("LENS=300\n");
    wide.close();
    std::unique_ptr<VuxaControlApp> app = view_support::appOn(rig);
    app->launch();
    QVERIFY(QTest::qWaitForWindowActive(&app->window()));
    QTRY_VERIFY_WITH_TIMEOUT(rig.listings() >= 1 && app->camera().isIdle(), 20000);
    app->content().poller().cancel();

    // The focus starts at the top, and Tab goes down the screen: the
    // header's controls, then the form's, then round again.
    PresetButton* tile = nullptr;
    QTRY_VERIFY((tile = app->content().findChild<PresetButton*>()) != nullptr && tile->isVisible());
    QWidget* header = &app->content().header();
    QTRY_VERIFY(header->isAncestorOf(QApplication::focusWidget()));
    QWidget* start = QApplication::focusWidget();
    QList<bool> inHeader;
    do {
        inHeader << header->isAncestorOf(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } while (QApplication::focusWidget() != start && inHeader.size() < 200);
    qsizetype headerStops = inHeader.indexOf(false);
    QVERIFY2(headerStops > 1 && !inHeader.mid(headerStops).contains(true),
             qPrintable(QString("%1 stops, the header's at %2")
                            .arg(inHeader.size())
                            .arg(QString::number(headerStops))));

    tile->setFocus();
    QTest::keyClick(tile, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(rig.scriptRuns().contains("apply Wide af"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(app->camera().isIdle(), 20000);

    QPushButton* everything = nullptr;
    for (QPushButton* b : app->content().findChildren<QPushButton*>())
        if (b->text() == "Auto Everything") everything = b;
    QVERIFY(everything);
    everything->setFocus();
    QTest::keyClick(everything, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_VERIFY_WITH_TIMEOUT(rig.scriptRuns().contains("auto"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(app->camera().isIdle(), 20000);

    QCheckBox* awb = nullptr;
    for (QCheckBox* b : app->content().findChildren<QCheckBox*>())
        if (b->text() == "Auto White Balance") awb = b;
    QVERIFY(awb);
    bool was = awb->isChecked();
    awb->setFocus();
    QTest::keyClick(awb, Qt::Key_Return);
    QTest::qWait(200);
    QCOMPARE(awb->isChecked(), was);

    QTest::keyClick(&app->window(), Qt::Key_F10);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
    QCOMPARE(app->window().menuBar()->activeAction()->text(), QString("&File"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
}

void ShellTest::windowPlaceIsRememberedWhereItFits() {
    Rig rig;
    qputenv("VUXA_VUXACTL", rig.tools.vuxactl.toUtf8());
    QSettings().remove("windowGeometry");
    QRect usable = QGuiApplication::primaryScreen()->availableGeometry();
    QRect chosen;
    {
        VuxaControlApp app;
        app.launch();
        QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
        // The first size fits the screen's usable area.
        QVERIFY(usable.contains(app.window().geometry()));
        // Its content below where a title bar would be, as on any desktop
        // (Qt 6.8 moves a restored window whose content is higher down).
        app.window().setGeometry(usable.x() + 10, usable.y() + 40, usable.width() - 40,
                                 usable.height() - 80);
        chosen = app.window().geometry();
        app.content().poller().cancel();
        app.window().close();
    }
    {
        VuxaControlApp app;
        app.launch();
        QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
        QCOMPARE(app.window().geometry(), chosen);
        // Somewhere no screen is now (a screen since unplugged).
        app.window().setGeometry(usable.right() + 3000, usable.y(), 600, 500);
        app.content().poller().cancel();
        app.window().close();
    }
    VuxaControlApp app;
    app.launch();
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    QVERIFY(usable.contains(app.window().geometry()));
    app.content().poller().cancel();
    qunsetenv("VUXA_VUXACTL");
}

void ShellTest::desktopMenus() {
    Rig rig;
    qputenv("VUXA_VUXACTL", rig.tools.vuxactl.toUtf8());
    VuxaControlApp app;
    qunsetenv("VUXA_VUXACTL");
    QHash<QString, QAction*> actions;  // by their text without the mnemonic
    QStringList mnemonics;
    for (QAction* menu : app.window().menuBar()->actions())
        for (QAction* a : menu->menu()->actions()) {
            if (a->isSeparator()) continue;
            actions.insert(QString(a->text()).remove('&'), a);
            mnemonics << a->text();
        }
    for (const QString& text : mnemonics)  // every item can be reached by its letter
        QVERIFY2(text.count('&') == 1, qPrintable(text));
    QVERIFY(!app.window().windowIcon().pixmap(32).isNull());
    QVERIFY(actions.contains("Quit"));
    QVERIFY(actions["Quit"]->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Q)));
    QCOMPARE(actions["Quit"]->shortcutContext(), Qt::ApplicationShortcut);
    // Not running from a bundle: no feed, and the command says so.
    QVERIFY(!app.updater().feed().has_value());
    QCOMPARE(boxText([&] { actions["Check for Updates\u2026"]->trigger(); }),
             QString("This copy of Vuxa Control was built without an update feed, so it "
                     "can\u2019t check for updates."));
    QString about = boxText([&] { actions["About Vuxa Control"]->trigger(); });
    QVERIFY2(about.contains("(build 0)") && about.contains("Vuxa camera") &&
                 about.contains("All rights reserved") &&
                 about.contains("<a href=\"" VUXA_WEBSITE "\">"),
             qPrintable(about));
    // The preview can be hidden from the menu too.
    QAction* preview = actions["Show Preview"];
    QVERIFY(preview && preview->isCheckable());
    preview->setChecked(true);
    preview->trigger();
    QVERIFY(!app.content().showPreview());
    preview->trigger();
    QVERIFY(app.content().showPreview());
    // Keep My Settings: on by default, remembered, and forgetting clears what is kept.
    QAction* keep = actions["Keep My Settings"];
    QVERIFY(keep && keep->isCheckable() && keep->isChecked());
    keep->trigger();
    QVERIFY(!app.camera().keepsSettings());
    QCOMPARE(QSettings().value("keepMySettings").toBool(), false);
    app.camera().refresh();
    QTRY_VERIFY_WITH_TIMEOUT(app.camera().status().kind == Camera::Status::connected, 20000);
    app.camera().set("gain", Value::number(7));
    QTRY_VERIFY_WITH_TIMEOUT(app.camera().keptValues().contains("gain"), 20000);
    app.window().show();
    // Forgetting asks first: Cancel keeps them, Forget clears them and says so.
    auto answer = [&](const QString& button) {
        QTimer::singleShot(200, [&, button] {
            auto* box = app.window().findChild<QMessageBox*>();
            QVERIFY(box);
            QCOMPARE(box->text(), QString("Forget your camera settings?"));
            for (QAbstractButton* b : box->buttons())
                if (b->text() == button) b->click();
        });
        actions["Forget My Settings\u2026"]->trigger();
        QTRY_VERIFY(app.window().findChild<QMessageBox*>() == nullptr);
    };
    answer("Cancel");
    QVERIFY(app.camera().keptValues().contains("gain"));
    answer("Forget");
    QVERIFY(app.camera().keptValues().isEmpty());
    QCOMPARE(app.camera().message(), std::optional<QString>("Forgot your camera settings"));
    actions["Quit"]->trigger();
    QVERIFY(!app.window().isVisible());
}

// The View menu's switch writes the login entry and starts the real keeper
// at once, which steps aside for this window; switched off, the entry goes
// and the keeper ends.
void ShellTest::keepWhenClosedStartsAndStopsTheKeeper() {
    Rig rig;
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // The keeper's own settings file, so that both meet in one folder: this
    // process found its settings folder once, before any test changed it.
    QString name = QCoreApplication::applicationName();
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    QCoreApplication::setApplicationName("Vuxa Control");
    qputenv("XDG_CONFIG_HOME",
            QFileInfo(QSettings().fileName()).path().section('/', 0, -2).toUtf8());
    auto restore = qScopeGuard([&] {
        QCoreApplication::setApplicationName(name);
        qputenv("XDG_CONFIG_HOME", config);
    });
    VuxaControlApp app;
    app.setProgram(APP_EXECUTABLE);
    Ownership ownership(Ownership::Role::window);
    QCOMPARE(ownership.claim(), Ownership::Claim::taken);
    app.setOwnership(&ownership);
    QAction* keep = app.window().findChild<QAction*>("keepWhenClosed");
    QVERIFY(keep && keep->isCheckable() && !keep->isChecked());
    QVERIFY(!Autostart::enabled());

    keep->trigger();
    QFile entry(Autostart::entryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QVERIFY(entry.readAll().contains("\nExec=\"" APP_EXECUTABLE "\" --background\n"));
    QTRY_VERIFY_WITH_TIMEOUT(ownership.peerRunning(), 20000);
    QVERIFY(Autostart::enabled());
    QString about = boxText([&] {
        for (QAction* a : app.window().findChildren<QAction*>())
            if (a->text() == "&About Vuxa Control") a->trigger();
    });
    QVERIFY2(about.contains("The background keeper is running"), qPrintable(about));

    keep->trigger();
    QVERIFY(!QFile::exists(Autostart::entryPath()));
    QTRY_VERIFY_WITH_TIMEOUT(!ownership.peerRunning(), 20000);
}

// Quitting while kept values go back, with no keeper to take over: the
// restore ends before the process does.
void ShellTest::quitMidRestoreFinishesItFirst() {
    Rig rig;
    std::unique_ptr<VuxaControlApp> app = view_support::appOn(rig);
    app->launch();
    Camera& camera = app->camera();
    QTRY_VERIFY_WITH_TIMEOUT(rig.listings() >= 1 && camera.isIdle(), 20000);
    app->content().poller().cancel();
    camera.set("zoom", Value::number(250));
    camera.set("saturation", Value::number(70));
    QTRY_VERIFY_WITH_TIMEOUT(camera.keptValues().size() == 2 && camera.isIdle(), 20000);
    // A power cut sends every control back to its default; the camera is
    // slow, so the restore is under way when the window goes.
    rig.camera.edit([](sim::json& s) {
        for (sim::json& c : s["controls"])
            if (c.contains("def")) c["cur"] = c["def"];
        s["delay_ms"] = 10;
    });
    camera.refresh();
    QTRY_VERIFY_WITH_TIMEOUT(camera.restorePending(), 20000);
    app->finishRestore(30000);
    QVERIFY(!camera.restorePending());
    sim::json state = rig.camera.state();
    QCOMPARE(state["controls"][6]["cur"], 250);
    QCOMPARE(state["controls"][10]["cur"], 70);
}

void ShellTest::settingsMadeInTheWindowComeBackAfterAReplug() {
    Window w;
    w.connect();
    w.main.show();
    w.named<QPushButton>("Manual")->click();
    w.settle(2);
    QSlider* focus = w.row("Focus Position")->slider();
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_PageUp);
    QCheckBox* awb = w.view->findChild<QCheckBox*>();
    awb->click();
    QSlider* gain = w.row("Gain")->slider();
    gain->setFocus();
    QTest::keyClick(gain, Qt::Key_Right);
    QTRY_VERIFY_WITH_TIMEOUT(w.camera.keptValues().size() == 4 && w.camera.isIdle(), 20000);
    qint64 focusSet = *w.camera.number("focus");

    // Unplugged, reset to its defaults by a power cut, plugged back.
    w.rig.camera.edit([](sim::json& s) { s["connected"] = false; });
    w.connect();
    w.rig.camera.edit([](sim::json& s) {
        s["connected"] = true;
        for (auto& c : s["controls"])
            if (c.contains("def")) c["cur"] = c["def"];
    });
    w.rig.camera.clear_trace();
    w.connect();
    QTRY_VERIFY_WITH_TIMEOUT(w.camera.isIdle(), 20000);

    QStringList sets = model_support::setRequests(w.rig);
    QCOMPARE(sets.size(), 4);
    QVERIFY2(sets.indexOf("focus-auto") == 0 || sets.indexOf("wb-auto") == 0,
             qPrintable(sets.join(",")));
    QVERIFY(sets.indexOf("focus-auto") < sets.indexOf("focus"));
    QVERIFY(sets.contains("gain") && sets.contains("wb-auto"));
    // The form was built afresh on reconnecting, and shows the values back.
    QTRY_VERIFY(w.row("Focus Position") && w.row("Focus Position")->isVisible());
    QCOMPARE(w.row("Focus Position")->valueText(), QString::number(focusSet));
    QVERIFY(!w.view->findChild<QCheckBox*>()->isChecked());
    bool shown = false;
    for (QLabel* l : w.view->findChildren<QLabel*>())
        shown |= l->text() == "Restored your camera settings" && l->isVisible();
    QVERIFY(shown);
}

QTEST_MAIN(ShellTest)
#include "window_shell_test.moc"
