// The window against the real vuxactl and the simulated camera: what it
// shows for each state, and what reaches the camera when it is operated.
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

class WindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void headerFollowsStatus();
    void rowsNeedRangeAndValue();
    void lockedRowsAreDisabledWithTheirHint();
    void dragWrites();
    void keyPressesWrite();
    void lockedUnderTheFocusHandsItToWhatLockedIt();
    void aPreciseValueCanBeTyped();
    void pickersWithoutValues();
    void focusPickerSwapsRows();
    void antiFlickerOffersAutoOnlyWhereTheCameraDoes();
    void resetImageAndCenter();
    void pickersAndToggleWrite();
    void accessibleActionsReachTheCamera();
    void slidersSayEachNumberOnce();
    void messagesAndConnectionChangesAreAlerts();
    void focusMovesOnWhenItsControlGoesOrLocks();
    void namingDialogSavesByTheRule();
    void presetTiles();
    void minimumFollowsThePreviewAtEveryToggle();
    void unchangedPresetsCostNoWidgetWork();
    void messageCapsuleDismissedByClick();
    void messagesMoveOnlyWhereTheDesktopAllows_data();
    void messagesMoveOnlyWhereTheDesktopAllows();
    void confirmationsLookCalmerThanProblems();
    void longStatusEndsItsSecondLine();
    void previewToggleKeepsTheFormAndTheMinimumFollows();
    void slidersKeepTheirLengthWithLockHintsAndLargerFonts();
    void formScrollsOnlyWhenItDoesNotFit();
    void headerIconsFollowThePalette();
    void accessibleNamesValuesAndReasons();
    void cameraPickerOnlyWhileSeveralAreAttached();
    void previewPreferencePersists();
    void snapshotWrittenReplacedOrSilent();
    void shellWindowAndRefreshCommand();
    void launchShowsOneActiveWindowThatPollsAtTheActivePace();
    void enterPressesButtonsAndF10OpensTheMenus();
    void desktopMenus();
    void keepWhenClosedStartsAndStopsTheKeeper();
    void windowPlaceIsRememberedWhereItFits();
    void wheelWritesOnlyThroughAFocusedSlider();
    void settingsMadeInTheWindowComeBackAfterAReplug();
    void quitMidRestoreFinishesItFirst();

  private:
    QTemporaryDir config_;
};

void WindowTest::initTestCase() {
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    QCoreApplication::setOrganizationName("Pellworth");
    QCoreApplication::setApplicationName("Vuxa Control Tests");
}

void WindowTest::init() {
    QSettings().clear();
}

static void drag(QSlider* slider, const QList<int>& positions) {
    slider->setSliderDown(true);
    for (int p : positions) slider->setSliderPosition(p);
    slider->setSliderDown(false);
}

void WindowTest::headerFollowsStatus() {
    Window w;
    w.main.show();
    auto* preview = w.named<QToolButton>("Preview");
    auto* refresh = w.named<QToolButton>("Refresh");
    auto* autoAll = w.named<QPushButton>("Auto Everything");
    QVERIFY(preview && refresh && autoAll);
    QVERIFY(!preview->isEnabled() && !autoAll->isEnabled() && refresh->isEnabled());
    QVERIFY(w.view->findChild<QLabel*>() != nullptr);

    w.connect();
    QVERIFY(preview->isEnabled() && autoAll->isEnabled());
    QCOMPARE(preview->toolTip(), QString("Hide the video preview"));
    QVERIFY(w.row("Zoom") != nullptr);

    w.rig.camera.edit([](sim::json& s) { s["connected"] = false; });
    w.connect();
    QVERIFY(!preview->isEnabled() && !autoAll->isEnabled() && refresh->isEnabled());
    QVERIFY(w.named<QPushButton>("Try Again") != nullptr);
    QTRY_VERIFY(w.row("Zoom") == nullptr);  // the form is gone
    bool notConnected = false;
    for (QLabel* l : w.view->findChildren<QLabel*>()) notConnected |= l->text() == "Not connected";
    QVERIFY(notConnected);

    autoAll->click();  // disabled: nothing is sent
    QTest::qWait(50);
    QVERIFY(w.rig.scriptRuns().isEmpty());
    QCOMPARE(autoAll->toolTip(), QString("Autofocus, auto white balance and auto exposure"));

    // Attached but out of reach: the reason shows, never a form of values
    // nobody read.
    auto shows = [&](const QString& text) {
        for (QLabel* l : w.view->findChildren<QLabel*>())
            if (l->text() == text || l->text().startsWith(text)) return true;
        return false;
    };
    w.rig.camera.edit([](sim::json& s) {
        s["connected"] = true;
        s["node_fault"] = "io";
    });
    w.connect();
    QTRY_VERIFY(shows("Vuxa Can't Be Used") && shows("Can't be used"));
    QVERIFY(shows("cannot query vuxa-sim:"));
    QVERIFY(w.row("Zoom") == nullptr && !autoAll->isEnabled());
    w.rig.camera.edit([](sim::json& s) { s.erase("node_fault"); });
    w.rig.camera.refuse("*", "*", "GET_CUR");
    w.connect();
    QTRY_VERIFY(shows("Vuxa Not Answering") && shows("Not answering"));
    QVERIFY(w.row("Zoom") == nullptr && !autoAll->isEnabled());
}

void WindowTest::rowsNeedRangeAndValue() {
    Window w;
    w.rig.camera.erase_field(1, 0x0B, "max");  // zoom: no range
    w.rig.camera.refuse(5, 0x03, "GET_CUR");   // contrast: no value
    w.rig.camera.edit([](sim::json& s) {       // saturation: min == max, no range either
        for (auto& c : s["controls"])
            if (c["unit"] == 5 && c["selector"] == 7) c["max"] = c["min"];
    });
    w.connect();
    w.main.show();
    QVERIFY(!w.row("Digital Zoom")->present());
    QVERIFY(w.row("Digital Zoom")->isHidden());
    QVERIFY(w.row("Contrast")->isHidden());
    QVERIFY(w.row("Saturation")->isHidden());
    QVERIFY(!w.row("Sharpness")->isHidden());
    QCOMPARE(w.row("Pan")->valueText(), QString("0.0\u00b0"));
}

void WindowTest::lockedRowsAreDisabledWithTheirHint() {
    Window w;
    w.rig.camera.set_cur(1, 2, 4);  // shutter priority: exposure and iris locked
    w.connect();
    w.main.show();
    for (const char* title : {"Shutter", "Aperture"}) {
        QVERIFY2(!w.row(title)->isEnabled(), title);
        QVERIFY2(w.row(title)->hintShown(), title);
    }
    QVERIFY(w.row("Gain")->isEnabled());
    QVERIFY(!w.row("Gain")->hintShown());

    w.rig.camera.set_cur(1, 2, 8);  // aperture priority: only the shutter stays locked
    w.connect();
    QVERIFY(!w.row("Shutter")->isEnabled());
    QVERIFY(w.row("Aperture")->isEnabled());
    QVERIFY(!w.row("Aperture")->hintShown());
    QCOMPARE(w.row("Aperture")->valueText(), QString("f/2.8"));

    w.rig.camera.edit([](sim::json& s) { s["connected"] = false; });
    w.connect();  // not connected: the form goes, and with it every row
    QTRY_VERIFY(w.row("Gain") == nullptr);
}

void WindowTest::dragWrites() {
    Window w;
    w.rig.camera.set_cur(5, 0x0B, 0);  // auto white balance off frees the temperature
    w.connect();
    w.main.show();

    // Live: every movement, then the final value again on release; all snapped.
    QSlider* temperature = w.row("Temperature")->slider();
    drag(temperature, {5010, 5275});
    QCOMPARE(w.row("Temperature")->valueText(), QString("5300 K"));
    w.settle(2);
    QCOMPARE(w.rig.writes(), QStringList{"set wb 5300"});  // coalesced into one command

    // Not live: nothing while moving, one lens move on release.
    QSlider* zoom = w.row("Zoom")->slider();
    zoom->setSliderDown(true);
    zoom->setSliderPosition(400);
    zoom->setSliderPosition(452);
    QCOMPARE(w.row("Zoom")->valueText(), QString("45.2 mm"));
    QTest::qWait(100);
    QVERIFY(w.rig.scriptRuns().isEmpty());
    zoom->setSliderDown(false);
    w.settle(3);
    QCOMPARE(w.rig.scriptRuns(), QStringList{"lens 452"});

    // Pressed and released without moving: nothing.
    QSlider* gain = w.row("Gain")->slider();
    gain->setSliderDown(true);
    gain->setSliderDown(false);
    QTest::qWait(100);
    // The script's own run of the tool is the only other write.
    QCOMPARE(w.rig.writes(), (QStringList{"set wb 5300", "set lens 452"}));

    // Pan and tilt write their half of the pair; 1799 at step 360 is 1800.
    drag(w.row("Tilt")->slider(), {1799});
    w.settle(4);
    QCOMPARE(w.rig.writes().last(), QString("set pantilt 0 1800"));
    QCOMPARE(w.row("Tilt")->valueText(), QString("0.5\u00b0"));
}

void WindowTest::keyPressesWrite() {
    Window w;
    w.connect();
    w.main.show();
    QSlider* gain = w.row("Gain")->slider();
    gain->setFocus();
    QTest::keyClick(gain, Qt::Key_Right);
    w.settle(2);
    QCOMPARE(w.rig.writes(), QStringList{"set gain 1"});
    QSlider* pan = w.row("Pan")->slider();
    QTest::keyClick(pan, Qt::Key_Left);  // one step of 360
    w.settle(3);
    QCOMPARE(w.rig.writes().last(), QString("set pantilt -360 0"));

    // The shutter moves in stops: Page Up doubles, an arrow is a third of a
    // stop, Page Down halves.
    w.rig.camera.set_cur(1, 2, 1);  // manual exposure: the shutter is free
    w.connect();
    QSlider* shutter = w.row("Shutter")->slider();
    QTRY_VERIFY(shutter->isEnabled());
    qint64 from = *w.camera.number("exposure");
    shutter->setFocus();
    QTest::keyClick(shutter, Qt::Key_PageUp);
    w.settle(w.rig.listings() + 1);
    QCOMPARE(w.rig.writes().last(), QString("set exposure %1").arg(from * 2));
    QTest::keyClick(shutter, Qt::Key_Up);
    w.settle(w.rig.listings() + 1);
    qint64 third = std::lround(from * 2 * std::exp2(1 / 3.0));
    QCOMPARE(w.rig.writes().last(), QString("set exposure %1").arg(third));
    QTest::keyClick(shutter, Qt::Key_PageDown);
    w.settle(w.rig.listings() + 1);
    QCOMPARE(w.rig.writes().last(), QString("set exposure %1").arg(std::lround(third / 2.0)));
}

// A precise value, typed in the row's units: Enter or F2 on the slider, or a
// double-click on its value, opens a field with the shown text; Enter takes
// it through the slider (snapped, clamped, one write), Escape keeps the row's.
void WindowTest::aPreciseValueCanBeTyped() {
    Window w;
    w.rig.camera.set_cur(1, 2, 1);  // manual exposure: the shutter is free
    w.connect();
    w.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.main));
    SliderRow* shutter = w.row("Shutter");
    QTRY_VERIFY(shutter->isEnabled());
    QLineEdit* field = shutter->editor();
    shutter->slider()->setFocus();
    QTest::keyClick(shutter->slider(), Qt::Key_Return);
    QVERIFY(field->isVisible() && field->hasFocus());
    QCOMPARE(field->text(), QString("1/64 s"));
    QTest::keyClicks(field, "1/30");  // replaces the selected text
    QTest::keyClick(field, Qt::Key_Return);
    w.settle(w.rig.listings() + 1);
    QCOMPARE(w.rig.writes(), QStringList{"set exposure 333"});
    QVERIFY(!field->isVisible() && shutter->slider()->hasFocus());
    QCOMPARE(shutter->valueText(), QString("1/30 s"));

    // Escape, and a text that is no value: nothing written; the second says why.
    QTest::keyClick(shutter->slider(), Qt::Key_F2);
    QTest::keyClicks(field, "1/2");
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!field->isVisible() && shutter->slider()->hasFocus());
    QTest::keyClick(shutter->slider(), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClicks(field, "fast");
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(field->isVisible() && field->hasFocus());
    QCOMPARE(
        w.camera.message().value_or(QString()),
        QString("\u201cfast\u201d is not a value for Shutter: type a number, such as 1/30 s."));
    QTest::keyClick(field, Qt::Key_Escape);
    QTest::qWait(100);
    QCOMPARE(w.rig.writes().size(), 1);

    // Degrees snapped to Pan's step of 0.1°, and beyond the range its end.
    struct Case {
        const char* typed;
        const char* written;
    };
    for (Case c :
         {Case{"-2.55", "set pantilt -9360 0"}, Case{"999\u00b0", "set pantilt 36000 0"}}) {
        SliderRow* pan = w.row("Pan");
        pan->slider()->setFocus();
        QTest::keyClick(pan->slider(), Qt::Key_Return);
        QTest::keyClicks(pan->editor(), QString::fromUtf8(c.typed));
        QTest::keyClick(pan->editor(), Qt::Key_Return);
        w.settle(w.rig.listings() + 1);
        QCOMPARE(w.rig.writes().last(), QString(c.written));
    }

    // The lens by a double-click on its value: one move, through the script.
    SliderRow* zoom = w.row("Zoom");
    QLabel* shown = nullptr;
    for (QLabel* l : zoom->findChildren<QLabel*>())
        if (l->text() == zoom->valueText()) shown = l;
    QVERIFY(shown);
    QTest::mouseDClick(shown, Qt::LeftButton);
    QVERIFY(zoom->editor()->hasFocus());
    QTest::keyClicks(zoom->editor(), "30 mm");
    QTest::keyClick(zoom->editor(), Qt::Key_Return);
    QTRY_COMPARE(w.rig.scriptRuns(), QStringList{"lens 300"});

    // Another window coming up leaves the field as it was; back, Enter takes it.
    SliderRow* gain = w.row("Gain");
    gain->slider()->setFocus();
    QTest::keyClick(gain->slider(), Qt::Key_Return);
    QTest::keyClicks(gain->editor(), "7");
    {
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(!w.main.isActiveWindow());
        QVERIFY(gain->editor()->isVisible());
    }
    QApplication::setActiveWindow(&w.main);
    QTRY_VERIFY(w.main.isActiveWindow() && gain->editor()->hasFocus());
    QTest::keyClick(gain->editor(), Qt::Key_Return);
    w.settle(w.rig.listings() + 1);
    QCOMPARE(w.rig.writes().last(), QString("set gain 7"));
}

// A focused slider locked from outside hands the focus to the control that
// locked it, and says why once.
void WindowTest::lockedUnderTheFocusHandsItToWhatLockedIt() {
    Window w;
    w.rig.camera.set_cur(5, 0x0B, 0);  // auto white balance off
    w.rig.camera.set_cur(1, 0x08, 0);  // autofocus off
    w.connect();
    w.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.main));
    struct Case {
        const char* row;
        int unit, selector;  // the automatic mode that takes it over
        const char* to;
        const char* said;
    };
    for (const Case& c :
         {Case{"Temperature", 5, 0x0B, "Auto White Balance", "White balance is automatic now"},
          Case{"Focus Position", 1, 0x08, "Auto", "Focus is automatic now"}}) {
        QSlider* slider = w.row(c.row)->slider();
        QTRY_VERIFY(slider->isEnabled());
        slider->setFocus();
        QTRY_VERIFY(slider->hasFocus());
        w.rig.camera.set_cur(c.unit, c.selector, 1);
        w.connect();
        auto* now = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        QVERIFY2(now && now->text() == c.to, c.row);
        QCOMPARE(w.camera.message(), std::optional<QString>(c.said));
    }
}

void WindowTest::pickersWithoutValues() {
    QTemporaryDir dir;
    // A camera that reports neither autofocus, exposure mode, auto white
    // balance nor anti-flicker, and a mode text the window does not know.
    QString tool = model_support::writeScript(dir, "vuxactl", R"(cat <<'EOF'
{"focus": {"value": 10, "min": 0, "max": 100, "locked": false},
 "powerline": {"value": 7, "min": null, "max": null}}
EOF)");
    Camera camera({tool, {}, dir.path()});
    ContentView view(camera);
    bool done = false;
    camera.refresh([&] { done = true; });
    QTRY_VERIFY(done);
    view.show();
    auto segment = [&](const QString& text) {
        for (QPushButton* b : view.findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return static_cast<QPushButton*>(nullptr);
    };
    QVERIFY(segment("Auto")->isChecked());
    QVERIFY(!segment("Manual")->isChecked());
    QVERIFY(segment("Refocus")->isVisible());  // not the Focus Position slider
    QComboBox* mode = nullptr;
    for (QComboBox* c : view.findChildren<QComboBox*>())
        if (c->accessibleName() == "Mode") mode = c;
    QCOMPARE(mode->currentText(), QString("Auto"));
    QVERIFY(view.findChild<QCheckBox*>()->isChecked());  // auto white balance shows on
    QComboBox* flicker = nullptr;
    for (QComboBox* c : view.findChildren<QComboBox*>())
        if (c->accessibleName() == "Anti-flicker") flicker = c;
    QCOMPARE(flicker->currentIndex(), -1);  // 7 is none of the choices
}

void WindowTest::antiFlickerOffersAutoOnlyWhereTheCameraDoes() {
    QTemporaryDir dir;
    // The listing as the tool gives it through the video driver: below UVC
    // 1.5 the power line's choices come with the range 0 to 2.
    QString listing = dir.filePath("listing.json");
    auto say = [&](const char* max) {
        QFile f(listing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(R"({"powerline": {"value": 1, "min": )") +
                (strcmp(max, "null") ? "0" : "null") + ", \"max\": " + max + "}}\n");
    };
    say("2");
    QString tool = model_support::writeScript(dir, "vuxactl", "cat '" + listing + "'");
    Camera camera({tool, {}, dir.path()});
    ContentView view(camera);
    bool done = false;
    camera.refresh([&] { done = true; });
    QTRY_VERIFY(done);
    view.show();
    QComboBox* flicker = nullptr;
    for (QComboBox* c : view.findChildren<QComboBox*>())
        if (c->accessibleName() == "Anti-flicker") flicker = c;
    QVERIFY(flicker);
    auto choices = [&] {
        QStringList texts;
        for (int i = 0; i < flicker->count(); i++) texts << flicker->itemText(i);
        return texts;
    };
    QCOMPARE(choices(), (QStringList{"Off", "50 Hz", "60 Hz"}));
    QCOMPARE(flicker->currentText(), QString("50 Hz"));
    // Another camera, one that offers it (no range: the camera answers none).
    say("null");
    camera.refresh([] {});
    QTRY_COMPARE(choices(), (QStringList{"Off", "50 Hz", "60 Hz", "Auto"}));
    QCOMPARE(flicker->currentText(), QString("50 Hz"));
}

void WindowTest::focusPickerSwapsRows() {
    Window w;
    w.connect();
    w.main.show();
    auto* manual = w.named<QPushButton>("Manual");
    QVERIFY(w.named<QPushButton>("Refocus")->isVisible());
    QVERIFY(!w.row("Focus Position")->isVisible());
    manual->click();  // at once, before the camera has answered
    QVERIFY(!w.named<QPushButton>("Refocus")->isVisible());
    QVERIFY(w.row("Focus Position")->isVisible());
    w.settle(2);
    QCOMPARE(w.rig.scriptRuns(), QStringList{"mf"});
    QVERIFY(w.row("Focus Position")->isEnabled());  // the camera unlocked it
    w.named<QPushButton>("Refocus");
    w.named<QPushButton>("Auto")->click();
    QVERIFY(w.named<QPushButton>("Refocus")->isVisible());
    w.named<QPushButton>("Refocus")->click();
    w.settle(3);
    QCOMPARE(w.rig.scriptRuns(), (QStringList{"mf", "af", "refocus"}));
    w.named<QPushButton>("Auto")->click();  // already chosen: nothing is sent
    QTest::qWait(300);
    QCOMPARE(w.rig.scriptRuns(), (QStringList{"mf", "af", "refocus"}));
}

// What a screen reader does: the control's own accessible action.
static void accessibleAction(QWidget* widget, const QString& action) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface && iface->actionInterface());
    QVERIFY2(iface->actionInterface()->actionNames().contains(action), qPrintable(action));
    iface->actionInterface()->doAction(action);
}

void WindowTest::accessibleActionsReachTheCamera() {
    // Toggle, as assistive technology sends it, writes as a click does;
    // the model's own updates of the same controls write nothing.
    Window w;
    w.connect();
    w.main.show();
    accessibleAction(w.named<QPushButton>("Manual"), QAccessibleActionInterface::toggleAction());
    w.settle(2);
    QCOMPARE(w.rig.scriptRuns(), QStringList{"mf"});
    accessibleAction(w.named<QPushButton>("Auto"), QAccessibleActionInterface::toggleAction());
    w.settle(3);
    QCOMPARE(w.rig.scriptRuns(), (QStringList{"mf", "af"}));
    accessibleAction(w.view->findChild<QCheckBox*>(), QAccessibleActionInterface::toggleAction());
    w.settle(4);
    QCOMPARE(w.rig.writes().last(), QString("set wb-auto off"));  // after the scripts' own
    QCOMPARE(QString::fromStdString(w.rig.camera.vuxactl({"get", "wb-auto"}).out).trimmed(),
             QString("off"));
    // Several polls of an unchanged camera: nothing more is written.
    int writes = w.rig.writes().size();
    w.settle(6);
    QCOMPARE(w.rig.writes().size(), writes);
    QCOMPARE(w.rig.scriptRuns(), (QStringList{"mf", "af"}));
}

void WindowTest::slidersSayEachNumberOnce() {
    Window w;
    w.connect();
    w.main.show();
    QSlider* zoom = w.row("Zoom")->slider();
    QSlider* gain = w.row("Gain")->slider();
    // A row with units is read in them and describes itself by the unit; a
    // plain one adds nothing that would say the number twice.
    QCOMPARE(w.row("Zoom")->valueText(), QString("24 mm"));
    QCOMPARE(zoom->accessibleDescription(), QString("mm"));
    QCOMPARE(gain->accessibleDescription(), QString());
}

// The alerts the view shows now, by name: what a screen reader announces as
// it appears or renames itself (the events themselves reach it through the
// accessibility bus, which the AT-SPI test listens on).
static QStringList shownAlerts(QWidget* view) {
    QStringList out;
    for (QWidget* w : view->findChildren<QWidget*>()) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (w->isVisible() && a && a->role() == QAccessible::AlertMessage)
            out << a->text(QAccessible::Name);
    }
    return out;
}

void WindowTest::messagesAndConnectionChangesAreAlerts() {
    Window w;
    w.connect();
    w.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.main));
    QCOMPARE(shownAlerts(w.view), QStringList{"Simulated camera"});
    w.camera.set("focus", Value::number(5));  // locked under autofocus: refused
    QTRY_VERIFY_WITH_TIMEOUT(shownAlerts(w.view).size() == 2, 20000);
    QVERIFY2(shownAlerts(w.view).last().startsWith("focus is locked"),
             qPrintable(shownAlerts(w.view).join(" | ")));
    w.camera.dismissMessage();
    w.rig.camera.edit([](sim::json& s) { s["connected"] = false; });
    w.connect();
    QTRY_COMPARE(shownAlerts(w.view), (QStringList{"Not connected", "Vuxa Not Found"}));
    for (EmptyState* placeholder : w.view->findChildren<EmptyState*>())
        QVERIFY(!QAccessible::queryAccessibleInterface(placeholder)
                     ->text(QAccessible::Description)
                     .isEmpty());  // what to do about it
}

void WindowTest::focusMovesOnWhenItsControlGoesOrLocks() {
    Window w;
    w.connect();
    w.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.main));
    QApplication::setActiveWindow(&w.main);
    // A slider that locks under the keyboard: Shutter, when the exposure
    // mode leaves Manual behind the window's back.
    w.named<QComboBox>("Mode")->setCurrentIndex(3);  // Manual
    w.settle(w.rig.listings() + 1);
    QSlider* shutter = w.row("Shutter")->slider();
    QTRY_VERIFY(shutter->isEnabled());
    shutter->setFocus();
    QVERIFY(shutter->hasFocus());
    QVERIFY(w.rig.camera.vuxactl({"set", "exposure-mode", "auto"}).status == 0);
    w.connect();
    QTRY_VERIFY(!shutter->isEnabled());
    QWidget* focused = QApplication::focusWidget();
    QVERIFY2(focused && focused->isEnabled() && w.view->isAncestorOf(focused),
             focused ? qPrintable(focused->accessibleName()) : "nothing has the focus");
    // The camera goes with the focus in the form: Try Again takes it.
    w.rig.camera.edit([](sim::json& s) { s["connected"] = false; });
    w.connect();
    QTRY_VERIFY(QApplication::focusWidget() == w.named<QPushButton>("Try Again"));
    // It comes back: the focus goes into the form, not nowhere.
    w.rig.camera.edit([](sim::json& s) { s["connected"] = true; });
    w.connect();
    QTRY_VERIFY(QApplication::focusWidget() && w.row("Zoom") &&
                QApplication::focusWidget()->parentWidget() != nullptr &&
                w.view->findChild<QScrollArea*>()->isAncestorOf(QApplication::focusWidget()));
}

void WindowTest::resetImageAndCenter() {
    Window w;
    w.rig.camera.set_cur(5, 2, 20);
    w.connect();
    w.main.show();
    w.named<QPushButton>("Reset Image")->click();
    w.settle(2);
    QCOMPARE(w.rig.writes(), (QStringList{"reset brightness", "reset contrast", "reset saturation",
                                          "reset sharpness", "reset gain"}));
    QCOMPARE(w.row("Brightness")->valueText(), QString("0"));  // the Exposure row follows

    w.named<QPushButton>("Center")->click();
    QCOMPARE(w.row("Digital Zoom")->valueText(), QString("1.0\u00d7"));
    w.settle(3);
    QCOMPARE(w.rig.writes().mid(5), (QStringList{"set zoom 100", "reset pantilt"}));
}

void WindowTest::pickersAndToggleWrite() {
    Window w;
    w.connect();
    w.main.show();
    QComboBox* mode = nullptr;
    QComboBox* flicker = nullptr;
    for (QComboBox* c : w.view->findChildren<QComboBox*>())
        (c->accessibleName() == "Mode" ? mode : flicker) = c;
    QCOMPARE(mode->currentText(), QString("Aperture Priority"));
    QCOMPARE(flicker->currentText(), QString("60 Hz"));
    mode->setCurrentIndex(mode->findText("Manual"));  // as a choice from the list makes it
    QCOMPARE(w.camera.mode("exposure-mode"), std::optional<QString>("manual"));  // at once
    flicker->setCurrentIndex(flicker->findText("50 Hz"));
    w.view->findChild<QCheckBox*>()->click();  // auto white balance off
    w.named<QPushButton>("Daylight 5600 K")->click();
    w.settle(2);
    // The last two are the preset script's own runs of the tool.
    QCOMPARE(w.rig.writes(), (QStringList{"set exposure-mode manual", "set powerline 1",
                                          "set wb-auto off", "set wb-auto off", "set wb 5600"}));
    QCOMPARE(w.rig.scriptRuns(), QStringList{"wb-set 5600"});
    QVERIFY(w.row("Shutter")->isEnabled());  // manual exposure unlocked it
    QCOMPARE(w.row("Temperature")->valueText(), QString("5600 K"));
}

void WindowTest::namingDialogSavesByTheRule() {
    Window w;
    w.connect();
    w.main.show();
    auto openDialog = [&] {
        w.view->findChild<SaveTile*>()->click();
        QDialog* dialog = nullptr;
        [&] {
            QTRY_VERIFY((dialog = w.main.findChild<QDialog*>("naming")) && dialog->isVisible());
        }();
        return dialog;
    };
    QDialog* dialog = openDialog();
    QCOMPARE(dialog->windowTitle(), QString("Save Current Shot"));
    QVERIFY(w.view->naming());
    auto* field = dialog->findChild<QLineEdit*>();
    QCOMPARE(field->placeholderText(), QString("Name"));
    QTest::keyClicks(field, "  Wide/Left");
    field->insert("\t");
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Cancel") b->click();
    QVERIFY(!w.view->naming());
    QCOMPARE(w.view->newName(), QString("  Wide/Left\t"));  // kept until the next "Save…"

    dialog = openDialog();
    QCOMPARE(dialog->findChild<QLineEdit*>()->text(), QString());
    QCOMPARE(dialog->findChild<QLineEdit*>()->accessibleName(), QString("Preset Name"));
    QTest::keyClicks(dialog->findChild<QLineEdit*>(), "  Wide/Left");
    dialog->findChild<QLineEdit*>()->insert("\t");
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Save") b->click();
    w.settle(2);
    QCOMPARE(w.rig.scriptRuns(), QStringList{"save Wide-Left"});
    QTRY_VERIFY(w.view->findChild<PresetButton*>() != nullptr);  // listed after the refresh

    dialog = openDialog();
    QTest::keyClicks(dialog->findChild<QLineEdit*>(), "   ");
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Save") b->click();
    QTest::qWait(200);
    QCOMPARE(w.rig.scriptRuns().size(), 1);  // spaces only: nothing saved
}

void WindowTest::presetTiles() {
    Window w;
    QDir().mkpath(w.rig.presets);
    for (auto [name, text] :
         {std::pair{"close up", "LENS=123\n"}, std::pair{"Wide", "FOCUS=1\n"}}) {
        QFile f(w.rig.presets + "/" + name + ".env");
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    w.connect();
    w.main.show();
    QList<PresetButton*> tiles = w.view->findChildren<PresetButton*>();
    QCOMPARE(tiles.size(), 2);
    std::sort(tiles.begin(), tiles.end(), [](auto* a, auto* b) {
        return a->preset().name.compare(b->preset().name, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(tiles[0]->displayName(), QString("Close Up"));
    QCOMPARE(tiles[0]->caption(), QString("12.3 mm"));
    QCOMPARE(tiles[1]->caption(), QString(" "));  // same two-line height
    QCOMPARE(tiles[0]->sizeHint().height(), tiles[1]->sizeHint().height());
    QVERIFY(tiles[0]->sizeHint().height() >= 40);
    QStringList menu;
    for (QAction* a : tiles[0]->menuActions())
        menu << (a->isSeparator() ? QString("-") : a->text());
    QCOMPARE(menu, (QStringList{"Save Current Shot as \u201Cclose up\u201D", "-",
                                "Delete \u201Cclose up\u201D"}));
    // The keyboard opens the same menu: Shift+F10.
    QStringList opened;
    QTimer::singleShot(200, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : popup->actions()) opened << a->text();
            popup->close();
        }
    });
    tiles[0]->setFocus();
    QTest::keyClick(tiles[0], Qt::Key_F10, Qt::ShiftModifier);
    QTRY_COMPARE(opened.value(0), menu.value(0));
    // And so does an assistive technology, which hears the tile's lens.
    QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(tiles[0]);
    QCOMPARE(tile->role(), QAccessible::Button);
    QCOMPARE(tile->text(QAccessible::Name), QString("Close Up"));
    QCOMPARE(tile->text(QAccessible::Description), QString("12.3 mm"));
    QVERIFY(tile->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
    opened.clear();
    QTimer::singleShot(200, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : popup->actions()) opened << a->text();
            popup->close();
        }
    });
    tile->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_COMPARE(opened.value(0), menu.value(0));

    tiles[0]->click();
    w.settle(2);
    QCOMPARE(w.rig.scriptRuns(), QStringList{"apply close up af"});
    tiles[0]->menuActions()[0]->trigger();
    w.settle(3);
    QCOMPARE(w.rig.scriptRuns().last(), QString("save close up"));

    // Delete asks first: Cancel keeps the file and the focus.
    PresetButton* wide = tiles[1];
    auto answer = [&](const QString& button) {
        QTimer::singleShot(200, [button] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                for (QAbstractButton* b : box->buttons())
                    if (QString(b->text()).remove('&') == button) b->click();
        });
    };
    answer("Cancel");
    wide->menuActions()[2]->trigger();
    QTRY_COMPARE(w.main.focusWidget(), wide);
    QVERIFY(QFileInfo::exists(w.rig.presets + "/Wide.env"));
    // Delete removes it, and the focus moves on to the tile beside it.
    answer("Delete");
    wide->menuActions()[2]->trigger();
    QTRY_VERIFY(!QFileInfo::exists(w.rig.presets + "/Wide.env"));
    QTRY_COMPARE(w.view->findChildren<PresetButton*>().size(), 1);
    QTRY_COMPARE(w.view->findChildren<PresetButton*>().size(), 1);
    QTRY_COMPARE(w.main.focusWidget(), w.view->findChildren<PresetButton*>().value(0));
    // A file that will not go says why, and its tile keeps the focus.
    QVERIFY(QDir(w.rig.presets).mkdir("Stuck.env"));
    w.connect();
    PresetButton* stuck = nullptr;
    QTRY_VERIFY((stuck = w.view->findChildren<PresetButton*>().value(1)) != nullptr);
    answer("Delete");
    stuck->menuActions()[2]->trigger();
    QTRY_COMPARE(w.camera.message(),
                 std::optional<QString>("Couldn't delete \u201CStuck\u201D: Is a directory"));
    QTRY_COMPARE(w.main.focusWidget(), stuck);

    w.view->setEnabled(false);
    QVERIFY(!w.view->findChildren<PresetButton*>().first()->isEnabled());
}

// Counts what happens to the widgets it watches.
struct EventCount : QObject {
    int events = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ParentChange:
            case QEvent::ChildAdded:
            case QEvent::ChildRemoved:
                ++events;
                break;
            default:
                break;
        }
        return false;
    }
};

void WindowTest::unchangedPresetsCostNoWidgetWork() {
    // Polls that find the presets folder as it was touch no tile; a new
    // file adds its tile and leaves the others be.
    Window w;
    QDir().mkpath(w.rig.presets);
    for (int i = 0; i < 300; ++i) {
        QFile f(w.rig.presets + QString("/Shot %1.env").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write("LENS=300\n");
    }
    w.connect();
    w.main.show();
    QTRY_COMPARE(w.view->findChildren<PresetButton*>().size(), 300);
    QTest::qWait(300);  // the window's first layout settles
    QList<PresetButton*> tiles = w.view->findChildren<PresetButton*>();
    EventCount count;
    QWidget* grid = tiles.first()->parentWidget();
    grid->installEventFilter(&count);
    grid->parentWidget()->installEventFilter(&count);  // asked to lay the grid out again
    for (PresetButton* t : tiles) t->installEventFilter(&count);
    int syncs = grid->property("tileSyncs").toInt();
    for (int poll = 0; poll < 3; ++poll) w.connect();
    QCOMPARE(count.events, 0);
    QCOMPARE(grid->property("tileSyncs").toInt(), syncs);
    QCOMPARE(w.view->findChildren<PresetButton*>(), tiles);

    QFile f(w.rig.presets + "/Shot 300.env");
    f.open(QIODevice::WriteOnly);
    f.write("LENS=300\n");
    f.close();
    w.connect();
    QList<PresetButton*> now = w.view->findChildren<PresetButton*>();
    QCOMPARE(now.size(), 301);
    for (PresetButton* t : tiles) QVERIFY(now.contains(t));
}

void WindowTest::messageCapsuleDismissedByClick() {
    Window w;
    w.connect();
    w.main.show();
    w.camera.set("focus", Value::number(5));  // locked under autofocus: refused
    QWidget* capsule = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(w.camera.message().has_value(), 20000);
    for (QWidget* child : w.view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        for (QLabel* l : child->findChildren<QLabel*>())
            if (l->text().startsWith("focus is locked")) capsule = child;
    QVERIFY(capsule && capsule->isVisible());
    QTRY_COMPARE(capsule->geometry().bottom() + 1, w.view->height() - 16);  // after sliding in
    int resting = capsule->y();
    QTest::mouseClick(capsule, Qt::LeftButton);
    QVERIFY(!w.camera.message().has_value());
    QTRY_VERIFY(capsule->y() > resting || !capsule->isVisible());  // leaves the way it came
    QVERIFY2(capsule->y() > resting, "faded in place");
    QTRY_VERIFY(!capsule->isVisible());
}

namespace {

// A desktop style whose user turned animation off (as Breeze does with its
// animations switched off): widget animations last no time.
class StillStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_Widget_Animation_Duration) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

}  // namespace

void WindowTest::messagesMoveOnlyWhereTheDesktopAllows_data() {
    QTest::addColumn<bool>("reduced");
    QTest::newRow("animation on") << false;
    QTest::newRow("animation off") << true;
}

void WindowTest::messagesMoveOnlyWhereTheDesktopAllows() {
    QFETCH(bool, reduced);
    StillStyle still;  // a widget does not own the style it is given
    QWidget area;
    area.resize(600, 400);
    if (reduced) area.setStyle(&still);
    auto* capsule = new MessageCapsule(&area);
    if (reduced) capsule->setStyle(&still);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    for (const char* text : {"First", "Second"}) {
        capsule->place(QString(text));
        QCOMPARE(capsule->moving(), !reduced);
        if (reduced) QCOMPARE(capsule->geometry().bottom() + 1, area.height() - 16);
        QTRY_VERIFY(!capsule->moving());
        QCOMPARE(capsule->geometry().bottom() + 1, area.height() - 16);
    }
    capsule->place(std::nullopt);
    QCOMPARE(capsule->moving(), !reduced);
    if (reduced) QVERIFY(!capsule->isVisible());
    QTRY_VERIFY(!capsule->isVisible());
}

// A problem is red; a confirmation ("Applied Wide") is not, and both are
// alerts to a screen reader.
void WindowTest::confirmationsLookCalmerThanProblems() {
    QWidget area;
    area.resize(600, 400);
    auto* capsule = new MessageCapsule(&area);
    area.show();
    auto fill = [capsule] {
        QImage image = capsule->grab().toImage();
        return image.pixelColor(image.width() / 2, 3);
    };
    capsule->place(QString("zoom can't be set right now"));
    QTRY_VERIFY(!capsule->moving());
    QColor problem = fill();
    capsule->place(QString("Applied Wide"), true);
    QTRY_VERIFY(!capsule->moving());
    QColor confirmation = fill();
    QVERIFY2(problem.red() > 2 * problem.green(), qPrintable(problem.name()));
    QVERIFY2(confirmation.red() < problem.red() &&
                 std::abs(confirmation.red() - confirmation.green()) < 40,
             qPrintable(confirmation.name()));
    QCOMPARE(capsule->accessibleName(), QString("Applied Wide"));
}

void WindowTest::longStatusEndsItsSecondLine() {
    QTemporaryDir dir;
    QString reason = "the camera answered something long: " + QString("word ").repeated(80);
    QString tool = model_support::writeScript(
        dir, "vuxactl", "echo 'vuxactl: " + reason.trimmed() + "' >&2; exit 1");
    Camera camera({tool, {}, dir.path()});
    ContentView view(camera);
    view.resize(600, 400);
    view.show();
    camera.refresh();  // or the window's own poll, whichever runs first
    QLabel* status = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(camera.status().kind == Camera::Status::unplugged, 20000);
    for (QLabel* l : view.findChildren<QLabel*>())
        if (l->toolTip() == reason.trimmed()) status = l;
    QVERIFY(status);
    QTRY_VERIFY(status->text().endsWith(QChar(0x2026)));  // "…", never cut through a line
    QCOMPARE(status->text().count('\n'), 1);
    QTRY_VERIFY(status->height() >= 2 * status->fontMetrics().lineSpacing());  // once laid out
}

void WindowTest::previewToggleKeepsTheFormAndTheMinimumFollows() {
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

void WindowTest::slidersKeepTheirLengthWithLockHintsAndLargerFonts() {
    const QFont original = QApplication::font();
    for (int points : {10, 11, 12}) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
        Window w;
        w.rig.camera.set_cur(1, 0x02, 4);  // shutter priority: Aperture shows its lock hint
        w.connect();
        w.main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.main));
        QVERIFY(w.row("Aperture")->hintShown());
        std::optional<int> start;
        for (SliderRow* row : w.view->findChildren<SliderRow*>()) {
            if (!row->isVisible()) continue;
            QSlider* s = row->slider();
            QString what = QString("%1 at %2 pt").arg(row->config().title).arg(points);
            QVERIFY2(s->width() >= 120, qPrintable(what + ": " + QString::number(s->width())));
            int x = s->mapTo(w.view, QPoint()).x();
            if (!start) start = x;
            QVERIFY2(x == *start, qPrintable(what + " starts elsewhere"));
        }
        w.view->poller().cancel();
        QTRY_VERIFY(w.camera.isIdle());
    }
    QApplication::setFont(original);
}

void WindowTest::minimumFollowsThePreviewAtEveryToggle() {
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

void WindowTest::formScrollsOnlyWhenItDoesNotFit() {
    for (bool preview : {true, false}) {
        Window w;
        w.view->setShowPreview(preview);
        w.connect();
        w.main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.main));
        QScrollArea* area = w.view->findChild<QScrollArea*>();
        QWidget* form = area->widget();
        auto contentBottom = [&] {
            int bottom = 0;
            for (QWidget* c : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (c->isVisible()) bottom = std::max(bottom, c->geometry().bottom() + 1);
            return bottom;
        };
        // Short: it scrolls, with no empty space below the last section.
        w.main.resize(1180, 700);
        QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
        QVERIFY2(form->height() - contentBottom() <= 16,
                 qPrintable(QString::number(form->height() - contentBottom())));
        // Tall enough: no scroll bar at all.
        w.main.resize(1180, contentBottom() + 200);
        QTRY_COMPARE(area->verticalScrollBar()->maximum(), 0);
        QTRY_VERIFY(!area->verticalScrollBar()->isVisible());
        w.view->poller().cancel();
        QTRY_VERIFY(w.camera.isIdle());
    }
}

void WindowTest::headerIconsFollowThePalette() {
    Window w;
    w.main.show();
    auto* refresh = w.named<QToolButton>("Refresh");
    QImage light = refresh->icon().pixmap(16).toImage();
    QPalette dark = w.view->palette();
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Button, QColor(40, 40, 40));
    w.view->setPalette(dark);  // as when the desktop switches theme while running
    QTRY_VERIFY(refresh->icon().pixmap(16).toImage() != light);
}

void WindowTest::cameraPickerOnlyWhileSeveralAreAttached() {
    Window w;
    w.main.show();
    w.connect();
    auto* picker = w.named<QComboBox>("Camera");
    QVERIFY(picker && !picker->isVisible());

    w.rig.camera.edit([](sim::json& s) {
        sim::json a = s, b = s;
        a["serial"] = "A1";
        b["controls"][6]["cur"] = 300;
        s = sim::json{{"cameras", sim::json::array({a, b})}};
    });
    w.connect();
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->count(), 2);
    QCOMPARE(picker->currentText(), QString("Vuxa Core (1-2)"));
    // Labelled for screen readers, and operated from the keyboard.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(picker);
    QStringList labels;
    for (const auto& [label, relation] : a->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    QVERIFY(labels.contains("Camera"));
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Down);
    QTRY_COMPARE(w.camera.currentCamera(), QString("A1"));
    QTRY_VERIFY_WITH_TIMEOUT(w.camera.isIdle() && w.camera.number("zoom") == 100, 20000);
    QTRY_COMPARE(w.row("Digital Zoom")->slider()->value(), 100);  // A's own, not B's 300
    QCOMPARE(picker->currentText(), QString("Vuxa Core (A1)"));
}

void WindowTest::accessibleNamesValuesAndReasons() {
    Window w;
    w.connect();
    w.main.show();
    // Pop-ups are labelled by their row's label, not only by their value.
    for (QComboBox* combo : w.view->findChildren<QComboBox*>()) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(combo);
        QStringList labels;
        for (const auto& [label, relation] : a->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        QVERIFY2(labels.contains(combo->accessibleName()), qPrintable(combo->accessibleName()));
    }
    // A slider's value is read in the units its row shows, and set in them;
    // its description adds the unit, or the text where that is no plain
    // number ("1/64 s"), and why a disabled row is disabled.
    struct Heard {
        const char* row;
        double value;
        QString description;
    };
    for (const Heard& heard :
         {Heard{"Zoom", 24, "mm"}, Heard{"Aperture", 2.8, "f-number"},
          Heard{"Shutter", 0.0156, "1/64 s. Set mode to Manual"}, Heard{"Digital Zoom", 1, "times"},
          Heard{"Pan", 0, "degrees"}, Heard{"Temperature", 4600, "kelvin. Turn off auto to adjust"},
          Heard{"Gain", 0, ""}}) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w.row(heard.row)->slider());
        QCOMPARE(a->text(QAccessible::Name), QString(heard.row));
        QCOMPARE(a->text(QAccessible::Description), heard.description);
        QVERIFY2(qFuzzyCompare(1 + a->valueInterface()->currentValue().toDouble(), 1 + heard.value),
                 heard.row);
    }
    QAccessibleInterface* zoom = QAccessible::queryAccessibleInterface(w.row("Zoom")->slider());
    QCOMPARE(zoom->valueInterface()->maximumValue().toDouble(), 70.0);
    zoom->valueInterface()->setCurrentValue(30.0);
    QTRY_VERIFY(w.rig.scriptRuns().contains("lens 300"));
    // The Focus segments are a named group of two radio buttons.
    QPushButton* autoSegment = w.named<QPushButton>("Auto");
    QCOMPARE(autoSegment->parentWidget()->accessibleName(), QString("Focus"));
    QCOMPARE(QAccessible::queryAccessibleInterface(autoSegment)->role(), QAccessible::RadioButton);
    QCOMPARE(w.named<QPushButton>("Refocus")->accessibleName(), QString());  // its own text
}

void WindowTest::previewPreferencePersists() {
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

void WindowTest::snapshotWrittenReplacedOrSilent() {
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

void WindowTest::shellWindowAndRefreshCommand() {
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

void WindowTest::launchShowsOneActiveWindowThatPollsAtTheActivePace() {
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
void WindowTest::enterPressesButtonsAndF10OpensTheMenus() {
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

void WindowTest::windowPlaceIsRememberedWhereItFits() {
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
        app.window().setGeometry(usable.x() + 10, usable.y() + 20, usable.width() - 40,
                                 usable.height() - 60);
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

void WindowTest::desktopMenus() {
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
void WindowTest::keepWhenClosedStartsAndStopsTheKeeper() {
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

static void wheel(QWidget* w, int delta) {
    QPoint at = w->rect().center();
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

void WindowTest::wheelWritesOnlyThroughAFocusedSlider() {
    Window w;
    w.main.resize(1180, 500);  // short enough for the form to scroll
    w.connect();
    w.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.main));
    QScrollBar* scroll = w.view->findChild<QScrollArea*>()->verticalScrollBar();
    QSlider* gain = w.row("Gain")->slider();
    QComboBox* mode = nullptr;
    for (QComboBox* c : w.view->findChildren<QComboBox*>())
        if (c->accessibleName() == "Mode") mode = c;
    QVERIFY(mode && scroll->maximum() > 0);
    QString modeBefore = mode->currentText();

    // Passing over them, the wheel scrolls the form and changes nothing.
    wheel(gain, -120);
    wheel(mode, -120);
    QTest::qWait(300);
    QVERIFY(scroll->value() > 0);
    QCOMPARE(gain->value(), 0);
    QCOMPARE(mode->currentText(), modeBefore);
    QCOMPARE(w.rig.writes(), QStringList());
    QCOMPARE(w.rig.scriptRuns(), QStringList());

    // On the slider the user chose, a notch is a step, written like a key.
    gain->setFocus();
    int scrolled = scroll->value();
    wheel(gain, 120);
    w.settle(2);
    QCOMPARE(w.rig.writes(), QStringList{"set gain 1"});
    QCOMPARE(scroll->value(), scrolled);
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"

// Quitting while kept values go back, with no keeper to take over: the
// restore ends before the process does.
void WindowTest::quitMidRestoreFinishesItFirst() {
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

void WindowTest::settingsMadeInTheWindowComeBackAfterAReplug() {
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
