// The window against the real vuxactl and the simulated camera: the window to assistive
// technologies: names, values, actions, alerts, and where the focus goes.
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

class AccessTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void accessibleActionsReachTheCamera();
    void slidersSayEachNumberOnce();
    void messagesAndConnectionChangesAreAlerts();
    void focusMovesOnWhenItsControlGoesOrLocks();
    void accessibleNamesValuesAndReasons();

  private:
    QTemporaryDir config_;
};

void AccessTest::initTestCase() {
    view_support::useOwnSettings(config_);
}

void AccessTest::init() {
    QSettings().clear();
}

// What a screen reader does: the control's own accessible action.
static void accessibleAction(QWidget* widget, const QString& action) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface && iface->actionInterface());
    QVERIFY2(iface->actionInterface()->actionNames().contains(action), qPrintable(action));
    iface->actionInterface()->doAction(action);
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

void AccessTest::accessibleActionsReachTheCamera() {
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

void AccessTest::slidersSayEachNumberOnce() {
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

void AccessTest::messagesAndConnectionChangesAreAlerts() {
    Window w;
    w.connect();
    w.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.main));
    QCOMPARE(shownAlerts(w.view), QStringList{"Simulated camera"});
    w.camera.set("focus", Value::number(5));  // locked under autofocus: refused
    QTRY_VERIFY_WITH_TIMEOUT(shownAlerts(w.view).size() == 2, 20000);
    QVERIFY2(shownAlerts(w.view).last().startsWith("Focus Position is set by Autofocus"),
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

void AccessTest::focusMovesOnWhenItsControlGoesOrLocks() {
    Window w;
    w.connect();
    w.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.main));
    w.main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.main));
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

void AccessTest::accessibleNamesValuesAndReasons() {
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

QTEST_MAIN(AccessTest)
#include "window_access_test.moc"
