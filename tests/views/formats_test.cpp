// Pure rules of the window: display formats, snapping, the status line,
// the window fitting and the snapshot delay.
#include <QPushButton>
#include <QStyle>
#include <QtTest>

#include "ContentView.h"
#include "FormParts.h"
#include "HeaderBar.h"
#include "SliderRow.h"
#include "Snapshot.h"
#include "TypedValue.h"
#include "WindowFit.h"

// Runs tables of inputs through the display, parsing and layout functions and compares each result
// with the value written beside it. For a slot that has a partner ending in _data, Qt Test calls
// the partner first to fill the table, then runs the slot once for each row, where QFETCH reads
// the columns by name and type. Most checks need no widget on screen. The link check is the
// exception: it shows a window under a changed application palette, which all slots share, so it
// puts the style's standard palette back.
class FormatsTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test finds the table by name, the slot's own plus _data, so the two must be renamed
    // together.
    void lens_data();
    void lens();
    void shutter_data();
    void shutter();
    void snapping_data();
    void snapping();
    void typedValues_data();
    void typedValues();
    void statusLine_data();
    void statusLine();
    void fitting_data();
    void fitting();
    void snapshotDelay_data();
    void snapshotDelay();
    void capitalization();
    void linksRead_data();
    void linksRead();
};

// Lens values count tenths of a millimetre: 123 reads 12.3, while 120 drops the decimal and reads
// 12.
void FormatsTest::lens_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0 mm";
    QTest::newRow("whole") << qint64(120) << "12 mm";
    QTest::newRow("tenth") << qint64(123) << "12.3 mm";
    // Integer division of -5 by 10 gives 0 and loses the sign; this row demands that the minus
    // survives.
    QTest::newRow("negative tenth") << qint64(-5) << "-0.5 mm";
    QTest::newRow("negative whole") << qint64(-120) << "-12 mm";
}

void FormatsTest::lens() {
    QFETCH(qint64, value);
    QFETCH(QString, text);
    QCOMPARE(Format::lens(value), text);
}

// Shutter values count ten-thousandths of a second. Short times read as a fraction whose
// denominator is 10000 divided by the value, rounded: 333 gives 30.03, hence 1/30.
void FormatsTest::shutter_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    // Zero and below are no exposure time and show an en dash; as a fraction, zero would also mean
    // dividing by zero.
    QTest::newRow("negative") << qint64(-1) << "\u2013";
    QTest::newRow("zero") << qint64(0) << "\u2013";
    QTest::newRow("shortest") << qint64(1) << "1/10000 s";
    QTest::newRow("1/30") << qint64(333) << "1/30 s";
    // The last value in fraction form: 10000 / 4999 is 2.0004, so 1/2. One more, 5000, switches to
    // seconds with one decimal.
    QTest::newRow("just under half") << qint64(4999) << "1/2 s";
    QTest::newRow("half") << qint64(5000) << "0.5 s";
    QTest::newRow("one second") << qint64(10000) << "1.0 s";
    QTest::newRow("long") << qint64(25000) << "2.5 s";
}

void FormatsTest::shutter() {
    QFETCH(qint64, value);
    QFETCH(QString, text);
    QCOMPARE(Format::shutter(value), text);
}

// Snapping goes to the nearest multiple of the step: 5275 / 50 is 105.5, which rounds to 106 and
// gives 5300, while 5274 / 50 is 105.48 and gives 5250.
void FormatsTest::snapping_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("step");
    QTest::addColumn<qint64>("snapped");
    QTest::newRow("half up at 50") << 5275.0 << 50.0 << qint64(5300);
    QTest::newRow("down at 50") << 5274.0 << 50.0 << qint64(5250);
    QTest::newRow("pan step") << 1799.0 << 360.0 << qint64(1800);
    // -180 / 360 is -0.5, a tie, and ties move away from zero: -1 step, so -360.
    QTest::newRow("negative half away from zero") << -180.0 << 360.0 << qint64(-360);
    QTest::newRow("step one") << 17.4 << 1.0 << qint64(17);
    // Tells the tie rule apart from its neighbours: rounding half up or half to even would both
    // give -2 here.
    QTest::newRow("step one half") << -2.5 << 1.0 << qint64(-3);
}

void FormatsTest::snapping() {
    QFETCH(double, value);
    QFETCH(double, step);
    QFETCH(qint64, snapped);
    QCOMPARE(SliderRow::snap(value, step), snapped);
}

void FormatsTest::statusLine_data() {
    // The kind travels as a plain int and is cast back in statusLine().
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("code");  // the tool's, -1 for none
    QTest::addColumn<bool>("simulated");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("dot");
    // These colours come from the function under test, so the dot column pins which kinds share a
    // colour, not the shades themselves.
    QColor yellow = HeaderBar::statusColor(Camera::Status::connecting);
    QColor green = HeaderBar::statusColor(Camera::Status::connected);
    QColor red = HeaderBar::statusColor(Camera::Status::unplugged);
    QTest::newRow("connecting") << int(Camera::Status::connecting) << "" << -1 << false
                                << "Looking for the camera\u2026" << yellow;
    QTest::newRow("connected") << int(Camera::Status::connected) << "" << -1 << false
                               << "Connected over USB" << green;
    QTest::newRow("simulated") << int(Camera::Status::connected) << "" << -1 << true
                               << "Simulated camera" << green;
    // The simulated flag is set here too, yet the failure decides the text. With a known code the
    // short line replaces the tool's reason.
    QTest::newRow("no camera") << int(Camera::Status::unplugged) << "No Vuxa found on USB."
                               << int(failures::Code::no_vuxa) << true << "Not connected" << red;
    QTest::newRow("gone") << int(Camera::Status::unplugged) << "The camera was disconnected."
                          << int(failures::Code::disconnected) << false << "Not connected" << red;
    QTest::newRow("tool failed") << int(Camera::Status::unplugged) << "vuxactl failed" << -1
                                 << false << "vuxactl failed" << red;
    // This kind has a fixed text even without a code, so the long reason stays out of the line.
    // Its dot must match that of notAnswering.
    QTest::newRow("tool could not run")
        << int(Camera::Status::toolFailed) << "Couldn't run /opt/vuxactl: No such file" << -1
        << false << "Camera tool not working"
        << HeaderBar::statusColor(Camera::Status::notAnswering);
    // A failure the tool gave no code for is shown as it came.
    QTest::newRow("no code") << int(Camera::Status::unplugged) << "something new went wrong" << -1
                             << false << "something new went wrong" << red;
    // All three pairs are compared because inequality does not carry over: the first two alone
    // would let red equal yellow.
    QVERIFY(yellow != green && green != red && red != yellow);
}

void FormatsTest::statusLine() {
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QFETCH(int, code);
    QFETCH(bool, simulated);
    QFETCH(QString, text);
    QFETCH(QColor, dot);
    Camera::Status status{static_cast<Camera::Status::Kind>(kind), reason, {}};
    // -1 stands for no code and must not reach the cast; the failure then stays as the empty
    // braces left it.
    if (code >= 0) status.failure = static_cast<failures::Code>(code);
    QCOMPARE(HeaderBar::statusText(status, simulated), text);
    QCOMPARE(HeaderBar::statusColor(status.kind), dot);
}

using Frame = std::optional<QRect>;

// An empty fitted column means the frame is left alone. Otherwise only the left edge and the width
// may change; top and height pass through.
void FormatsTest::fitting_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<Frame>("screen");
    QTest::addColumn<Frame>("fitted");
    QRect wide(0, 25, 1920, 1055);
    QTest::newRow("already wide") << QRect(100, 100, 1180, 820) << Frame(wide) << Frame();
    // A width of 1000 is still accepted, while the 900 of the next row is widened to 1180.
    QTest::newRow("at the threshold") << QRect(100, 100, 1000, 820) << Frame(wide) << Frame();
    QTest::newRow("narrow widens in place")
        << QRect(100, 100, 900, 820) << Frame(wide) << Frame(QRect(100, 100, 1180, 820));
    // Widened in place, the right edge would be 1000 + 1180 = 2180, past 1920, so the left edge
    // moves to 1920 - 1180 = 740.
    QTest::newRow("moved left to stay on screen")
        << QRect(1000, 100, 600, 500) << Frame(wide) << Frame(QRect(740, 100, 1180, 500));
    // 1180 does not fit into 1024, so the frame takes the screen's full width and starts at its
    // left edge, 10 rather than 0.
    QTest::newRow("narrow screen: its width, its left edge")
        << QRect(300, 50, 600, 500) << Frame(QRect(10, 0, 1024, 740))
        << Frame(QRect(10, 50, 1024, 500));
    QTest::newRow("never left of the screen")
        << QRect(-200, 0, 500, 500) << Frame(QRect(0, 0, 1600, 900))
        << Frame(QRect(0, 0, 1180, 500));
    // With no screen to keep within, the frame is widened where it stands.
    QTest::newRow("no screen") << QRect(30, 40, 800, 600) << Frame()
                               << Frame(QRect(30, 40, 1180, 600));
}

void FormatsTest::fitting() {
    QFETCH(QRect, frame);
    QFETCH(Frame, screen);
    QFETCH(Frame, fitted);
    QCOMPARE(fittedFrame(frame, screen), fitted);
}

// The whole text must be a number; refused text gives an empty optional, which differs from a
// delay of zero.
void FormatsTest::snapshotDelay_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<double>>("delay");
    using D = std::optional<double>;
    QTest::newRow("half") << QByteArray("0.5") << D(0.5);
    QTest::newRow("exponent") << QByteArray("2e0") << D(2.0);
    QTest::newRow("sign") << QByteArray("+1") << D(1.0);
    QTest::newRow("empty") << QByteArray("") << D();
    // The C library's strtod skips leading white space and would read 1 here, so the refusal has
    // to be asked for explicitly.
    QTest::newRow("leading blank") << QByteArray(" 1") << D();
    QTest::newRow("leading tab") << QByteArray("\t1") << D();
    QTest::newRow("trailing text") << QByteArray("1s") << D();
    QTest::newRow("trailing blank") << QByteArray("1 ") << D();
    QTest::newRow("comma is not a point") << QByteArray("0,5") << D();
}

void FormatsTest::snapshotDelay() {
    QFETCH(QByteArray, text);
    QFETCH(std::optional<double>, delay);
    QCOMPARE(Snapshot::parseDelay(text.constData()), delay);
}

// What a person may type into a row, against a text the row shows, and the
// camera's number it stands for; text that is no value of the row is refused.
void FormatsTest::typedValues_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // How many camera units make one shown unit: 24 mm at 10 per unit is 240.
    QTest::addColumn<double>("perUnit");
    QTest::addColumn<QString>("spokenUnit");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<double>("camera");
    QString mm = "mm", none;
    QTest::newRow("bare number") << "24"
                                 << "12.3 mm" << 10.0 << mm << true << 240.0;
    QTest::newRow("as shown") << "45.2 mm"
                              << "12 mm" << 10.0 << mm << true << 452.0;
    QTest::newRow("unit without space") << "45.2MM"
                                        << "12 mm" << 10.0 << mm << true << 452.0;
    QTest::newRow("leading point") << ".5"
                                   << "12 mm" << 10.0 << mm << true << 5.0;
    QTest::newRow("another unit") << "24 s"
                                  << "12 mm" << 10.0 << mm << false << 0.0;
    QTest::newRow("letters") << "wide"
                             << "12 mm" << 10.0 << mm << false << 0.0;
    QTest::newRow("empty") << "  "
                           << "12 mm" << 10.0 << mm << false << 0.0;
    QTest::newRow("two numbers") << "24 30"
                                 << "12 mm" << 10.0 << mm << false << 0.0;
    // The comma could group thousands or mark decimals, 5000 or 5, so the text is refused.
    QTest::newRow("comma is not guessed") << "5,000"
                                          << "5300 K" << 1.0 << "kelvin" << false << 0.0;
    QTest::newRow("spoken unit") << "5000 kelvin"
                                 << "5300 K" << 1.0 << "kelvin" << true << 5000.0;
    // The unit shown in the row counts as well as the spoken one, and case does not matter.
    QTest::newRow("shown unit") << "5000 k"
                                << "5300 K" << 1.0 << "kelvin" << true << 5000.0;
    // The fraction is worked out and scaled without rounding, 10000 / 30 = 333.33; the slot
    // compares it as a double.
    QTest::newRow("shutter fraction") << "1/30 s"
                                      << "1/64 s" << 10000.0 << none << true << 10000.0 / 30;
    QTest::newRow("shutter seconds") << "0.5"
                                     << "1/64 s" << 10000.0 << none << true << 5000.0;
    QTest::newRow("division by zero") << "1/0"
                                      << "1/64 s" << 10000.0 << none << false << 0.0;
    // The f/ belongs to the way the row shows its value and is no division; a row that shows none
    // refuses it, as a later case checks.
    QTest::newRow("aperture as shown") << "f/2.8"
                                       << "f/4.0" << 100.0 << "f-number" << true << 280.0;
    QTest::newRow("aperture bare") << "5.6"
                                   << "f/4.0" << 100.0 << "f-number" << true << 560.0;
    QTest::newRow("f where none is shown") << "f/2.8"
                                           << "12 mm" << 10.0 << mm << false << 0.0;
    // A plain letter x is taken for the multiplication sign the row shows.
    QTest::newRow("zoom x") << "1.5x"
                            << "2.0\u00d7" << 100.0 << "times" << true << 150.0;
    QTest::newRow("zoom times") << "1.5 \u00d7"
                                << "2.0\u00d7" << 100.0 << "times" << true << 150.0;
    QTest::newRow("negative degrees") << "-12.5\u00b0"
                                      << "0.0\u00b0" << 3600.0 << "degrees" << true << -45000.0;
    // Uses the typographic minus, U+2212, which must read like the hyphen above: -12.5 * 3600 =
    // -45000.
    QTest::newRow("minus sign") << "\u221212.5"
                                << "0.0\u00b0" << 3600.0 << "degrees" << true << -45000.0;
    // 400 nines exceed the largest double, about 1.8e308; the text must be refused, not turned
    // into infinity.
    QTest::newRow("beyond a double")
        << QString(400, QLatin1Char('9')) << "12 mm" << 10.0 << mm << false << 0.0;
}

void FormatsTest::typedValues() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, perUnit);
    QFETCH(QString, spokenUnit);
    QFETCH(bool, taken);
    QFETCH(double, camera);
    std::optional<double> read = readTyped(typed, shown, perUnit, spokenUnit);
    QCOMPARE(read.has_value(), taken);
    // A refused text leaves the optional empty, and reading it would be undefined; the 0.0 in
    // those rows is only a filler.
    if (taken) QCOMPARE(*read, camera);
}

void FormatsTest::capitalization() {
    QCOMPARE(capitalized("wide shot"), QString("Wide Shot"));
    // Letters after the first are lowered, not just left as typed.
    QCOMPARE(capitalized("CLOSE up"), QString("Close Up"));
    // Blanks and tabs each separate words and are kept as they are, neither merged nor replaced.
    QCOMPARE(capitalized("a  b\tc"), QString("A  B\tC"));
}

void FormatsTest::linksRead_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("the style's own") << QApplication::style()->standardPalette();
    QPalette dark;  // a dark desktop scheme with a bright link colour
    dark.setColor(QPalette::Window, QColor(0x31, 0x36, 0x3b));
    dark.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
    dark.setColor(QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
    dark.setColor(QPalette::Link, QColor(0x29, 0x80, 0xb9));
    QTest::newRow("dark") << dark;
    // Link and window colours are equal, a contrast of 1, so returning the palette's link
    // unchanged cannot pass.
    QPalette faint;  // a link the colour of the window itself
    faint.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    faint.setColor(QPalette::Base, Qt::white);
    faint.setColor(QPalette::WindowText, Qt::black);
    faint.setColor(QPalette::Link, QColor(0xef, 0xef, 0xef));
    QTest::newRow("faint") << faint;
    // qt6ct's "darker" scheme, in the order of QPalette's roles.
    QPalette darker;
    // The position is the role's number, so a string added or dropped shifts all after it. The
    // checks read index 9 (Base) and 10 (Window); 14 is Link.
    const char* roles[] = {"#ffffff", "#424245", "#979797", "#5e5c5b", "#302f2e", "#4a4947",
                           "#ffffff", "#ffffff", "#ffffff", "#3d3d3d", "#222020", "#e7e4e0",
                           "#12608a", "#f9f9f9", "#0986d3", "#a70b06", "#5c5b5a"};
    for (int role = 0; role < int(std::size(roles)); ++role)
        darker.setColor(QPalette::ColorRole(role), QColor(roles[role]));
    QTest::newRow("qt6ct darker") << darker;
}

void FormatsTest::linksRead() {
    QFETCH(QPalette, palette);
    // Fixes the scale first: black on white is (1 + 0.05) / (0 + 0.05) = 21, the largest ratio
    // there is.
    QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
    QColor color = readableLinkColor(palette);
    // 4.5 is the WCAG AA minimum for normal text. One colour must reach it on both the window and
    // the base background.
    QVERIFY(contrastRatio(color, palette.color(QPalette::Window)) >= 4.5);
    QVERIFY(contrastRatio(color, palette.color(QPalette::Base)) >= 4.5);
    // In a window, under that application palette, as a desktop's theme
    // gives it: its own style sheet changes its own palette, which must not
    // make it paint itself anew (it once did, without end).
    QApplication::setPalette(palette);
    QWidget window;
    auto* button = link("Center");
    // The window lives on the stack and deletes its children, so the button needs no delete.
    // Parenting comes before show() so that both appear together.
    button->setParent(&window);
    window.show();
    // Lets the pending show, style and paint events run; a button that kept restyling itself would
    // show up here.
    QCoreApplication::processEvents();
    // Put back before the last check, because a failing QVERIFY2 returns at once and would leave
    // this row's palette to the next.
    QApplication::setPalette(QApplication::style()->standardPalette());
    QVERIFY2(button->styleSheet().contains(color.name()), qPrintable(button->styleSheet()));
}

// Creates the QApplication that the palettes, the style and the widget above depend on.
QTEST_MAIN(FormatsTest)
#include "formats_test.moc"
