// The window against the real vuxactl and the simulated camera: the form's rows, sliders and
// pickers, and what reaches the camera when they are operated.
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

class FormTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void rowsNeedRangeAndValue();
    void lockedRowsAreDisabledWithTheirHint();
    void dragWrites();
    void keyPressesWrite();
    void aPreciseValueCanBeTyped();
    void lockedUnderTheFocusHandsItToWhatLockedIt();
    void pickersWithoutValues();
    void antiFlickerOffersExactlyTheDriversChoices();
    void focusPickerSwapsRows();
    void resetImageAndCenter();
    void pickersAndToggleWrite();
    void slidersKeepTheirLengthWithLockHintsAndLargerFonts();
    void formScrollsOnlyWhenItDoesNotFit();
    void wheelWritesOnlyThroughAFocusedSlider();

  private:
    QTemporaryDir config_;
};

void FormTest::initTestCase() {
    view_support::useOwnSettings(config_);
}

void FormTest::init() {
    QSettings().clear();
}

static void drag(QSlider* slider, const QList<int>& positions) {
    slider->setSliderDown(true);
    for (int p : positions) slider->setSliderPosition(p);
    slider->setSliderDown(false);
}

static void wheel(QWidget* w, int delta) {
    QPoint at = w->rect().center();
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

void FormTest::rowsNeedRangeAndValue() {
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

void FormTest::lockedRowsAreDisabledWithTheirHint() {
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

void FormTest::dragWrites() {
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

void FormTest::keyPressesWrite() {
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
void FormTest::aPreciseValueCanBeTyped() {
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
        other.activateWindow();
        QTRY_VERIFY(!w.main.isActiveWindow());
        QVERIFY(gain->editor()->isVisible());
    }
    w.main.activateWindow();
    QTRY_VERIFY(w.main.isActiveWindow() && gain->editor()->hasFocus());
    QTest::keyClick(gain->editor(), Qt::Key_Return);
    w.settle(w.rig.listings() + 1);
    QCOMPARE(w.rig.writes().last(), QString("set gain 7"));
}

// A focused slider locked from outside hands the focus to the control that
// locked it, and says why once.
void FormTest::lockedUnderTheFocusHandsItToWhatLockedIt() {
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

void FormTest::pickersWithoutValues() {
    QTemporaryDir dir;
    // A camera that reports neither autofocus, exposure mode, auto white
    // balance nor anti-flicker, and a mode text the window does not know.
    QString tool = model_support::writeScript(dir, "vuxactl", R"(cat <<'EOF'
{"focus": {"value": 10, "min": 0, "max": 100, "locked": false},
 "powerline": {"value": 7, "min": null, "max": null}}
EOF)");
    Camera camera({tool, {}, dir.path()});
    WindowModel model(camera);
    ContentView view(model);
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

void FormTest::antiFlickerOffersExactlyTheDriversChoices() {
    QTemporaryDir dir;
    // The listing as the tool gives it through the video driver: below UVC
    // 1.5 the power line's choices come with the range 0 to 2; on Linux 6.12
    // a camera that turned Off and Auto down when plugged in has 1 to 2; a
    // camera answered directly gives no range.
    QString listing = dir.filePath("listing.json");
    auto say = [&](const char* min, const char* max) {
        QFile f(listing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(R"({"powerline": {"value": 1, "min": )") + min + ", \"max\": " + max +
                "}}\n");
    };
    say("0", "2");
    QString tool = model_support::writeScript(dir, "vuxactl", "cat '" + listing + "'");
    Camera camera({tool, {}, dir.path()});
    WindowModel model(camera);
    ContentView view(model);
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
    // The same camera on another kernel, then other cameras: each time
    // exactly the choices in range, in their order.
    const struct {
        const char *min, *max;
        QStringList offered;
    } steps[] = {
        {"1", "2", {"50 Hz", "60 Hz"}},
        {"null", "null", {"Off", "50 Hz", "60 Hz", "Auto"}},
        {"1", "2", {"50 Hz", "60 Hz"}},
        {"0", "3", {"Off", "50 Hz", "60 Hz", "Auto"}},
    };
    for (const auto& step : steps) {
        say(step.min, step.max);
        camera.refresh([] {});
        QTRY_COMPARE(choices(), step.offered);
        QCOMPARE(flicker->currentText(), QString("50 Hz"));
    }
}

void FormTest::focusPickerSwapsRows() {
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

void FormTest::resetImageAndCenter() {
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

void FormTest::pickersAndToggleWrite() {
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

void FormTest::slidersKeepTheirLengthWithLockHintsAndLargerFonts() {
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

void FormTest::formScrollsOnlyWhenItDoesNotFit() {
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

void FormTest::wheelWritesOnlyThroughAFocusedSlider() {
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

QTEST_MAIN(FormTest)
#include "window_form_test.moc"
