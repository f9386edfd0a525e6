// The window against the real vuxactl and the simulated camera: the header, the camera picker and
// the message capsule.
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

// Tests the header, the camera picker and the message capsule by driving real widgets and reading
// back what a user would see: label texts, tool tips, enabled states, geometry and rendered
// pixels. Most tests change the simulated camera's state, have the window read it again, then
// compare the widgets with the new state. Others build a capsule or a content view on its own, to
// control the style or the tool it runs. Effects that arrive through processes, timers or
// animations are awaited with the QTRY macros, while plain checks right after a call demand that
// the effect is immediate.
class HeaderTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void headerFollowsStatus();
    void aToolThatCannotRunSaysSoInThePane();
    void messageCapsuleDismissedByClick();
    void messagesMoveOnlyWhereTheDesktopAllows_data();
    void messagesMoveOnlyWhereTheDesktopAllows();
    void confirmationsLookCalmerThanProblems();
    void longStatusEndsItsSecondLine();
    void headerIconsFollowThePalette();
    void cameraPickerOnlyWhileSeveralAreAttached();

  private:
    // Lives as long as the test object, so the settings folder outlasts the tests and is removed
    // with it.
    QTemporaryDir config_;
};

void HeaderTest::initTestCase() {
    view_support::useOwnSettings(config_);
}

// Qt Test calls this before each test function and each data row, so a preference stored by one,
// such as a hidden preview, can't change what the next starts from.
void HeaderTest::init() {
    QSettings().clear();
}

namespace {

// A desktop style whose user turned animation off (as Breeze does with its
// animations switched off): widget animations last no time.
class StillStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // Only the duration is overridden; every other hint goes to the base style, so the widgets
        // otherwise look and behave as usual.
        if (hint == SH_Widget_Animation_Duration) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

}  // namespace

// Takes one window through five states in turn: nothing read yet, connected, unplugged, attached
// but unusable, and attached but not answering. Refresh has to stay enabled in the first and
// third, where Auto Everything and the preview toggle are off.
void HeaderTest::headerFollowsStatus() {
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
    // Gives a wrongly started script time to leave its trace; checking at once would pass even if
    // the click had launched one.
    QTest::qWait(50);
    QVERIFY(w.rig.scriptRuns().isEmpty());
    QCOMPARE(autoAll->toolTip(), QString("Autofocus, auto white balance and auto exposure"));

    // Attached but out of reach: the reason shows, never a form of values
    // nobody read.
    auto shows = [&](const QString& text) {
        // A prefix is enough, so a caller can leave out the part of an error that follows "cannot
        // query vuxa-sim:".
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
    // The first fault is lifted before the next is set, so the "Not answering" state can come only
    // from the refused GET_CUR requests.
    w.rig.camera.edit([](sim::json& s) { s.erase("node_fault"); });
    w.rig.camera.refuse("*", "*", "GET_CUR");
    w.connect();
    QTRY_VERIFY(shows("Vuxa Not Answering") && shows("Not answering"));
    QVERIFY(w.row("Zoom") == nullptr && !autoAll->isEnabled());
}

// vuxactl missing: the pane says the tool did not run, and why; it never
// asks for the camera to be plugged in.
void HeaderTest::aToolThatCannotRunSaysSoInThePane() {
    QTemporaryDir dir;
    // The folder exists but nothing is written at this path, so starting the tool is bound to
    // fail.
    QString missing = dir.filePath("vuxactl");
    Camera camera({missing, {}, dir.path()});
    WindowModel model(camera);
    ContentView view(model);
    bool done = false;
    camera.refresh([&] { done = true; });
    // The callback writes to a local by reference, so the test waits for it here before reading
    // the labels.
    QTRY_VERIFY(done);
    view.show();
    QStringList texts;
    for (QLabel* l : view.findChildren<QLabel*>()) texts << l->text();
    // The comparison is case-sensitive, so this and the next check need two separate labels: one
    // in title case, one in sentence case.
    QVERIFY2(texts.contains("Camera Tool Not Working"), qPrintable(texts.join(" | ")));
    QVERIFY2(texts.contains("Camera tool not working"), qPrintable(texts.join(" | ")));
    bool reason = false;
    for (const QString& text : texts)
        reason |= text.startsWith(
            "Vuxa Control reaches the camera through its tool, vuxactl, "
            "which did not run: Couldn't run " +
            missing + ": ");
    QVERIFY2(reason, qPrintable(texts.join(" | ")));
    QVERIFY(!texts.contains("Vuxa Not Found"));
}

void HeaderTest::messageCapsuleDismissedByClick() {
    Window w;
    w.connect();
    w.main.show();
    w.camera.set("focus", Value::number(5));  // locked under autofocus: refused
    QWidget* capsule = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(w.camera.message().has_value(), 20000);
    // The capsule is a direct child of the view and its text sits in a label inside it, so the
    // search keeps the outer widget, whose position and clicks matter below.
    for (QWidget* child : w.view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        for (QLabel* l : child->findChildren<QLabel*>())
            if (l->text().startsWith("Focus Position is set by Autofocus")) capsule = child;
    QVERIFY(capsule && capsule->isVisible());
    // QRect::bottom() is one less than the real lower edge, hence the + 1. In a view 400 high the
    // capsule rests with its edge at 384. The resting position is read only after this, or it
    // would be a point midway through the slide.
    QTRY_COMPARE(capsule->geometry().bottom() + 1, w.view->height() - 16);  // after sliding in
    int resting = capsule->y();
    QTest::mouseClick(capsule, Qt::LeftButton);
    // The message goes at once with the click, while the capsule is still on screen and leaves
    // afterwards.
    QVERIFY(!w.camera.message().has_value());
    QTRY_VERIFY(capsule->y() > resting || !capsule->isVisible());  // leaves the way it came
    QVERIFY2(capsule->y() > resting, "faded in place");
    QTRY_VERIFY(!capsule->isVisible());
}

void HeaderTest::messagesMoveOnlyWhereTheDesktopAllows_data() {
    QTest::addColumn<bool>("reduced");
    QTest::newRow("animation on") << false;
    QTest::newRow("animation off") << true;
}

void HeaderTest::messagesMoveOnlyWhereTheDesktopAllows() {
    QFETCH(bool, reduced);
    // Declared before the widgets, so it is destroyed after them; the other way round they would
    // be left with a dangling style.
    StillStyle still;  // a widget does not own the style it is given
    QWidget area;
    area.resize(600, 400);
    if (reduced) area.setStyle(&still);
    auto* capsule = new MessageCapsule(&area);
    // A style set on a parent widget does not pass to its children, so the capsule needs it set
    // directly.
    if (reduced) capsule->setStyle(&still);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // The first message brings in a hidden capsule, the second replaces one already showing; both
    // have to follow the setting. Without animation the capsule must be in place as soon as
    // place() returns.
    for (const char* text : {"First", "Second"}) {
        capsule->place(QString(text));
        QCOMPARE(capsule->moving(), !reduced);
        if (reduced) QCOMPARE(capsule->geometry().bottom() + 1, area.height() - 16);
        QTRY_VERIFY(!capsule->moving());
        QCOMPARE(capsule->geometry().bottom() + 1, area.height() - 16);
    }
    // No message means dismissal: a slide out with animation, hidden within this same call
    // without.
    capsule->place(std::nullopt);
    QCOMPARE(capsule->moving(), !reduced);
    if (reduced) QVERIFY(!capsule->isVisible());
    QTRY_VERIFY(!capsule->isVisible());
}

// A problem is red; a confirmation ("Applied Wide") is not, and both are
// alerts to a screen reader.
void HeaderTest::confirmationsLookCalmerThanProblems() {
    QWidget area;
    area.resize(600, 400);
    auto* capsule = new MessageCapsule(&area);
    area.show();
    // Renders the capsule and samples one pixel at mid-width, three rows from the top, to compare
    // background colours.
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
    // Red must be more than twice green: 200 against 60 passes, 200 against 110 does not. The
    // confirmation may differ by less than 40 between the two.
    QVERIFY2(problem.red() > 2 * problem.green(), qPrintable(problem.name()));
    QVERIFY2(confirmation.red() < problem.red() &&
                 std::abs(confirmation.red() - confirmation.green()) < 40,
             qPrintable(confirmation.name()));
    QCOMPARE(capsule->accessibleName(), QString("Applied Wide"));
}

void HeaderTest::longStatusEndsItsSecondLine() {
    QTemporaryDir dir;
    QString reason = "the camera answered something long: " + QString("word ").repeated(80);
    // The tool reports on standard error and exits with 1. The "vuxactl: " prefix is not part of
    // the reason looked for below, and the text is trimmed because repeated() leaves a space at
    // the end.
    QString tool = model_support::writeScript(
        dir, "vuxactl", "echo 'vuxactl: " + reason.trimmed() + "' >&2; exit 1");
    Camera camera({tool, {}, dir.path()});
    WindowModel model(camera);
    ContentView view(model);
    view.resize(600, 400);
    view.show();
    camera.refresh();  // or the window's own poll, whichever runs first
    QLabel* status = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(camera.status().kind == Camera::Status::unplugged, 20000);
    // The visible text is shortened, so the label is found by its tool tip, which holds the whole
    // reason.
    for (QLabel* l : view.findChildren<QLabel*>())
        if (l->toolTip() == reason.trimmed()) status = l;
    QVERIFY(status);
    QTRY_VERIFY(status->text().endsWith(QChar(0x2026)));  // "…", never cut through a line
    // One line break means exactly two lines.
    QCOMPARE(status->text().count('\n'), 1);
    QTRY_VERIFY(status->height() >= 2 * status->fontMetrics().lineSpacing());  // once laid out
}

void HeaderTest::headerIconsFollowThePalette() {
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

void HeaderTest::cameraPickerOnlyWhileSeveralAreAttached() {
    Window w;
    w.main.show();
    w.connect();
    auto* picker = w.named<QComboBox>("Camera");
    QVERIFY(picker && !picker->isVisible());

    // Both cameras are copied from the single state before it is replaced by the list. They differ
    // in serial and in control 6, the zoom, which is 300 on the second, so a value shown for the
    // wrong camera is noticed.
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
    // The camera without the A1 serial is the current one and comes first in the list, so one Down
    // selects A1.
    QTest::keyClick(picker, Qt::Key_Down);
    QTRY_COMPARE(w.camera.currentCamera(), QString("A1"));
    // Switching reads the new camera in the background, so being idle is not enough; the zoom must
    // also have become A1's 100.
    QTRY_VERIFY_WITH_TIMEOUT(w.camera.isIdle() && w.camera.number("zoom") == 100, 20000);
    QTRY_COMPARE(w.row("Digital Zoom")->slider()->value(), 100);  // A's own, not B's 300
    QCOMPARE(picker->currentText(), QString("Vuxa Core (A1)"));
}

QTEST_MAIN(HeaderTest)
#include "window_header_test.moc"
