// The window's sizes against the text size and the screen: nothing cut at
// large text, and the whole window (at first and at its minimum) on a small
// or scaled screen. Run on several emulated screens, one per process.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include "Languages.h"
#include "PresetButton.h"
#include "Preview.h"
#include "SaveTile.h"
#include "ViewSupport.h"

using model_support::Rig;
using view_support::Window;

// Where the compositor put the window, in the output's pixels: the box on a
// screenshot of the output that is not the desktop's one colour, below the
// panel across its top (weston_session.sh paints both and lets screenshots
// be taken). None where there is no such desktop; empty where the
// screenshot could not be taken.
static std::optional<QRect> placedOnTheOutput() {
    QByteArray background = qgetenv("VUXA_TEST_DESKTOP_BACKGROUND");
    if (background.isEmpty()) return std::nullopt;
    QTemporaryDir dir;
    QProcess shooter;
    shooter.setWorkingDirectory(dir.path());
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    if (!shooter.waitForFinished(20000) || shooter.exitCode() != 0) return QRect();
    QStringList shots = QDir(dir.path()).entryList({QStringLiteral("*.png")});
    QImage image = QImage(dir.filePath(shots.value(0))).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return QRect();
    const QRgb desktop = qRgb(0, 0, 0) | background.toUInt(nullptr, 16);
    const QRgb panel = image.pixel(0, 0);
    int top = 0;
    while (top < image.height() && image.pixel(0, top) == panel) top++;
    int left = image.width(), right = -1, upper = image.height(), lower = -1;
    for (int y = top; y < image.height(); y++) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x++) {
            if (line[x] == desktop) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            upper = std::min(upper, y);
            lower = std::max(lower, y);
        }
    }
    if (right < 0) return QRect();
    return QRect(QPoint(left, upper), QPoint(right, lower));
}

// A text as the window shows it, in whichever language the test runs.
static QString inLanguage(const char* context, const char* text) {
    return QCoreApplication::translate(context, text);
}

class SizesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void nothingIsCutAtLargerText_data();
    void nothingIsCutAtLargerText();
    void textSizeChangedWhileOpen();
    void windowFitsItsScreen_data();
    void windowFitsItsScreen();

  private:
    // The application's text at `points`, as a desktop's font settings set it.
    QFont useTextSize(int points);

    QTemporaryDir config_;
    QFont original_;
};

void SizesTest::initTestCase() {
    view_support::useOwnSettings(config_);
    original_ = QApplication::font();
    // A language to run in: a locale's name, or a catalogue's file.
    QString language = qEnvironmentVariable("VUXA_TEST_LANGUAGE");
    if (language.endsWith(".qm")) {
        auto* catalogue = new QTranslator(qApp);
        QVERIFY(catalogue->load(language));
        QCoreApplication::installTranslator(catalogue);
    } else if (!language.isEmpty()) {
        QLocale::setDefault(QLocale(language));
        QVERIFY(installTranslations(*qApp, QLocale(language)));
    }
}

void SizesTest::init() {
    QSettings().clear();
    QApplication::setFont(original_);
}

QFont SizesTest::useTextSize(int points) {
    QFont font = original_;
    font.setPointSize(points);
    QApplication::setFont(font);
    return font;
}

// What would be cut: a value wider than its column, a label, a pop-up or a
// segment narrower than its text, a form narrower than its rows.
static QStringList cut(const Window& w) {
    QStringList out;
    for (SliderRow* row : w.view->findChildren<SliderRow*>()) {
        if (!row->isVisible()) continue;
        for (QLabel* label : row->findChildren<QLabel*>())
            if (label->text() == row->valueText() &&
                label->width() < label->fontMetrics().horizontalAdvance(label->text()))
                out << row->config().title + " value " + label->text();
    }
    // Any other single-line text, a row's title or a section's heading among
    // them (one that wraps or elides itself is not cut).
    for (QLabel* label : w.view->findChildren<QLabel*>())
        if (label->isVisible() && !label->wordWrap() && label->textFormat() != Qt::RichText &&
            !label->text().contains('\n') && !label->text().endsWith(QChar(0x2026)) &&
            label->contentsRect().width() < label->fontMetrics().horizontalAdvance(label->text()))
            out << "label " + label->text();
    for (QComboBox* combo : w.view->findChildren<QComboBox*>())
        if (combo->isVisible() && combo->width() < combo->sizeHint().width())
            out << combo->accessibleName() + " " + combo->currentText();
    for (QPushButton* b : w.view->findChildren<QPushButton*>())
        if (b->isVisible() && b->width() < b->minimumSizeHint().width()) out << b->text();
    // Tiles show their whole names: the grid gives each what the widest wants.
    for (QAbstractButton* tile : w.view->findChildren<QAbstractButton*>())
        if ((qobject_cast<PresetButton*>(tile) || qobject_cast<SaveTile*>(tile)) &&
            tile->isVisible() && tile->width() < tile->sizeHint().width())
            out << "tile " + tile->accessibleName() + tile->text();
    auto* form = w.view->findChild<QScrollArea*>();
    if (form->width() < form->widget()->minimumSizeHint().width()) out << "the form";
    return out;
}

void SizesTest::nothingIsCutAtLargerText_data() {
    QTest::addColumn<int>("points");
    QTest::newRow("9 pt") << 9;
    QTest::newRow("12 pt") << 12;
    QTest::newRow("15 pt") << 15;
    QTest::newRow("20 pt") << 20;
}

void SizesTest::nothingIsCutAtLargerText() {
    QFETCH(int, points);
    QFont font = useTextSize(points);
    Window w;
    w.rig.camera.set_cur(10, 0x02, 263);  // "26.3 mm", the widest lens text
    QDir().mkpath(w.rig.presets);
    for (const char* name : {"Close Up", "Wide", "Interview Left"}) {
        QFile preset(w.rig.presets + "/" + name + ".env");
        QVERIFY(preset.open(QIODevice::WriteOnly));
        preset.write("LENS=455\n");
    }
    w.main.resize(w.main.screen()->availableGeometry().size().boundedTo({1600, 1000}));
    w.connect();
    w.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.main));
    QCOMPARE(w.row(inLanguage("SettingsForm", "Zoom"))->valueText(), Format::lens(263));
    QStringList shown;
    QTRY_VERIFY2((shown = cut(w)).isEmpty(), qPrintable(shown.join(", ")));
    // The header's symbols grow with the text beside them.
    auto* refresh = w.named<QToolButton>(inLanguage("HeaderBar", "Refresh"));
    QVERIFY2(refresh->iconSize().height() >= QFontMetrics(font).ascent(),
             qPrintable(QString::number(refresh->iconSize().height())));
    w.view->poller().cancel();
    QTRY_VERIFY(w.camera.isIdle());
}

void SizesTest::textSizeChangedWhileOpen() {
    Window w;
    w.rig.camera.set_cur(10, 0x02, 263);
    w.connect();
    w.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.main));
    auto* form = w.view->findChild<QScrollArea*>();
    int formBefore = form->width();
    int iconBefore = w.named<QToolButton>(inLanguage("HeaderBar", "Refresh"))->iconSize().height();
    // As a desktop's Large Text switch does it: the application font changes.
    useTextSize(16);
    QStringList shown;
    QTRY_VERIFY2((shown = cut(w)).isEmpty(), qPrintable(shown.join(", ")));
    QTRY_VERIFY(form->width() > formBefore);
    QVERIFY(w.named<QToolButton>(inLanguage("HeaderBar", "Refresh"))->iconSize().height() >
            iconBefore);
    w.view->poller().cancel();
    QTRY_VERIFY(w.camera.isIdle());
}

void SizesTest::windowFitsItsScreen_data() {
    nothingIsCutAtLargerText_data();
}

// The whole window on its screen, at any text size: at first, and at its
// minimum with the preview shown, hidden and shown again.
void SizesTest::windowFitsItsScreen() {
    QFETCH(int, points);
    useTextSize(points);
    Rig rig;
    std::unique_ptr<VuxaControlApp> app = view_support::appOn(rig);
    app->launch();
    QMainWindow& main = app->window();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTRY_VERIFY_WITH_TIMEOUT(app->camera().status().kind == Camera::Status::connected, 20000);
    QRect usable = main.screen()->availableGeometry();
    QString where = QString("%1x%2 at %3x, %4 pt")
                        .arg(usable.width())
                        .arg(usable.height())
                        .arg(main.screen()->devicePixelRatio())
                        .arg(points);
    QRect frame = main.frameGeometry();
    // A Wayland window does not know where it is: the compositor places it,
    // perhaps below a panel the screen's usable area does not leave out.
    // There it is found on the output, the whole of it below the panel.
    if (QGuiApplication::platformName().startsWith("wayland")) {
        QSize whole = (QSizeF(frame.size()) * main.screen()->devicePixelRatio()).toSize();
        // Once the compositor has drawn it at its size.
        std::optional<QRect> seen;
        QElapsedTimer waited;
        waited.start();
        do seen = placedOnTheOutput();
        while (seen && std::abs(seen->width() - whole.width()) > 2 && waited.elapsed() < 10000);
        QVERIFY2(seen && std::abs(seen->width() - whole.width()) <= 2 &&
                     std::abs(seen->height() - whole.height()) <= 2,
                 qPrintable(QString("%1: %2x%3 of the window's %4x%5 shows, at %6,%7 on the output")
                                .arg(where)
                                .arg(seen->width())
                                .arg(seen->height())
                                .arg(whole.width())
                                .arg(whole.height())
                                .arg(seen->x())
                                .arg(seen->y())));
        frame.moveTopLeft(usable.topLeft());
    }
    QVERIFY2(usable.contains(frame), qPrintable(QString("%1: the window takes %2x%3 at %4,%5")
                                                    .arg(where)
                                                    .arg(frame.width())
                                                    .arg(frame.height())
                                                    .arg(frame.x())
                                                    .arg(frame.y())));
    QToolButton* refresh = nullptr;
    for (QToolButton* b : app->content().findChildren<QToolButton*>())
        if (b->accessibleName() == inLanguage("HeaderBar", "Refresh")) refresh = b;
    QVERIFY(refresh);
    for (bool preview : {true, false, true}) {
        app->content().setShowPreview(preview);
        QSize least = main.minimumSizeHint().expandedTo(main.minimumSize());
        QVERIFY2(
            least.width() <= usable.width() && least.height() <= usable.height(),
            qPrintable(where +
                       QString(": the minimum is %1x%2").arg(least.width()).arg(least.height())));
        main.resize(least);
        QTRY_COMPARE(main.size(), least);
        // Every header button inside the window, the preview beside the form.
        QTRY_VERIFY2(refresh->mapTo(&main, QPoint(refresh->width(), 0)).x() <= main.width(),
                     qPrintable(where));
        if (auto* pane = app->content().findChild<PreviewPane*>(); pane && preview) {
            QWidget* form = app->content().findChild<QScrollArea*>();
            QTRY_VERIFY(pane->isVisible());
            QVERIFY2(pane->mapTo(&main, QPoint(pane->width(), 0)).x() <=
                         form->mapTo(&main, QPoint()).x(),
                     qPrintable(where));
        }
    }
    app->content().poller().cancel();
}

QTEST_MAIN(SizesTest)
#include "sizes_test.moc"
