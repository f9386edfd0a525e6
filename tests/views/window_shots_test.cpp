// The window against the real vuxactl and the simulated camera: the shots section: preset tiles and
// the naming dialog.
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
#include "ShotsGrid.h"
#include "SliderRow.h"
#include "Snapshot.h"
#include "ViewSupport.h"
#include "VuxaControlApp.h"
#include "platform/Autostart.h"
#include "platform/Ownership.h"

using model_support::Rig;
using view_support::Window;

// Builds a full window on a simulated camera in each test, operates the shots section as a user
// would, and checks the result on the widgets, in the presets folder and in the list of script
// runs. Tests that need presets write `.env` files into the rig's folder before `connect()`, so
// the first listing already finds them; calling `connect()` again serves as a further poll.
// Changes that arrive later are awaited with the QTRY macros. The settings are shared by all
// tests, so they are emptied before each one.
class ShotsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void namingDialogSavesByTheRule();
    void presetTiles();
    void unchangedPresetsCostNoWidgetWork();
    void aLargeFolderMakesTilesAsTheyComeIntoView();

  private:
    // A member, because QTemporaryDir deletes its folder when destroyed: a local in initTestCase
    // would be gone before the first test ran.
    QTemporaryDir config_;
};

void ShotsTest::initTestCase() {
    view_support::useOwnSettings(config_);
}

// QtTest calls this before every test function, so a preference stored by one test cannot change
// what the next one starts with.
void ShotsTest::init() {
    QSettings().clear();
}

// Counts what happens to the widgets it watches.
struct EventCount : QObject {
    // One total for all watched objects together; nothing resets it, so install the filter only
    // once the widgets have settled.
    int events = 0;
    // Counts changes of geometry, visibility and parentage, and lets the rest pass uncounted. It
    // returns false throughout, so the widgets still receive their events and behave as if
    // unwatched.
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

void ShotsTest::namingDialogSavesByTheRule() {
    Window w;
    w.connect();
    w.main.show();
    auto openDialog = [&] {
        w.view->findChild<SaveTile*>()->click();
        QDialog* dialog = nullptr;
        // QTRY_VERIFY leaves its function with a plain `return;` on failure, which a lambda
        // returning a pointer cannot contain, hence the inner void one. After a timeout the outer
        // lambda still returns, possibly with null.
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
    // Inserted rather than typed: a Tab key press would move the focus out of the field instead of
    // adding a character.
    field->insert("\t");
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Cancel") b->click();
    QVERIFY(!w.view->naming());
    QCOMPARE(w.view->newName(), QString("  Wide/Left\t"));  // kept until the next "Save…"

    dialog = openDialog();
    // Opening the dialog again starts from an empty field, although the cancelled text was still
    // held until then.
    QCOMPARE(dialog->findChild<QLineEdit*>()->text(), QString());
    QCOMPARE(dialog->findChild<QLineEdit*>()->accessibleName(), QString("Preset Name"));
    QTest::keyClicks(dialog->findChild<QLineEdit*>(), "  Wide/Left");
    dialog->findChild<QLineEdit*>()->insert("\t");
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Save") b->click();
    w.settle(2);
    // From "  Wide/Left" and a tab, the outer blanks are gone and the slash, which would separate
    // folders in a file name, has become a hyphen.
    QCOMPARE(w.rig.scriptRuns(), QStringList{"save Wide-Left"});
    QTRY_VERIFY(w.view->findChild<PresetButton*>() != nullptr);  // listed after the refresh

    dialog = openDialog();
    QTest::keyClicks(dialog->findChild<QLineEdit*>(), "   ");
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Save") b->click();
    // A fixed wait, as there is no event to wait for when nothing should happen. The one run
    // counted next is the earlier save.
    QTest::qWait(200);
    QCOMPARE(w.rig.scriptRuns().size(), 1);  // spaces only: nothing saved
}

void ShotsTest::presetTiles() {
    Window w;
    // QFile does not create missing folders, so this comes before the files are written.
    QDir().mkpath(w.rig.presets);
    // One preset with a lens value and one without, to cover both captions: 123 is shown as 12.3
    // mm, and the preset without one gets a blank line.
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
    // Fixes tiles[0] as "close up" and tiles[1] as "Wide" for the rest of the test. The comparison
    // ignores case because a plain one puts the capital W before the small c.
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
    // The menu quotes the name as the file has it, not the capitalised display name. The positions
    // matter below: 0 saves, 1 is the separator, 2 deletes.
    QCOMPARE(menu, (QStringList{"Save Current Shot as \u201Cclose up\u201D", "-",
                                "Delete \u201Cclose up\u201D"}));
    // The keyboard opens the same menu: Shift+F10.
    QStringList opened;
    // Set before the key press, since a menu that runs its own event loop holds up the caller
    // until it closes; the timer still fires inside that loop.
    QTimer::singleShot(200, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : popup->actions()) opened << a->text();
            popup->close();
        }
    });
    tiles[0]->setFocus();
    QTest::keyClick(tiles[0], Qt::Key_F10, Qt::ShiftModifier);
    // value(0) gives an empty string while the list is empty, so the comparison can be retried
    // until the timer has filled it.
    QTRY_COMPARE(opened.value(0), menu.value(0));
    // And so does an assistive technology, which hears the tile's lens.
    QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(tiles[0]);
    QCOMPARE(tile->role(), QAccessible::Button);
    QCOMPARE(tile->text(QAccessible::Name), QString("Close Up"));
    QCOMPARE(tile->text(QAccessible::Description), QString("12.3 mm"));
    QVERIFY(tile->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
    // Without this, the texts from the first menu would satisfy the second comparison even if no
    // menu opened.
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
        // Must be armed before the delete action is triggered, as a modal box may block the
        // caller. The button text is captured by value because the timer fires after this call has
        // returned, when the temporary string behind the reference is gone.
        QTimer::singleShot(200, [button] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                for (QAbstractButton* b : box->buttons())
                    if (QString(b->text()).remove('&') == button) b->click();
        });
    };
    answer("Cancel");
    wide->menuActions()[2]->trigger();
    // Asks the window for its focus widget, which is known even when the window is not the active
    // one.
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
    // Lists the folder again, so that the directory just made turns up as a preset. Removing it as
    // a file fails, which gives a dependable error without touching permissions.
    w.connect();
    PresetButton* stuck = nullptr;
    // value(1) is null until the second tile exists, which keeps the retry going.
    QTRY_VERIFY((stuck = w.view->findChildren<PresetButton*>().value(1)) != nullptr);
    answer("Delete");
    stuck->menuActions()[2]->trigger();
    QTRY_COMPARE(w.camera.message(),
                 std::optional<QString>("Couldn't delete \u201CStuck\u201D: Is a directory"));
    QTRY_COMPARE(w.main.focusWidget(), stuck);

    w.view->setEnabled(false);
    QVERIFY(!w.view->findChildren<PresetButton*>().first()->isEnabled());
}

void ShotsTest::unchangedPresetsCostNoWidgetWork() {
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
    // Declared after the window, so it is destroyed first; Qt then drops it as a filter and the
    // window's teardown does not reach it.
    EventCount count;
    QWidget* grid = tiles.first()->parentWidget();
    grid->installEventFilter(&count);
    grid->parentWidget()->installEventFilter(&count);  // asked to lay the grid out again
    for (PresetButton* t : tiles) t->installEventFilter(&count);
    // Read before the polls and compared after them, so the counter has to stand still as well as
    // the events.
    int syncs = grid->property("tileSyncs").toInt();
    for (int poll = 0; poll < 3; ++poll) w.connect();
    QCOMPARE(count.events, 0);
    QCOMPARE(grid->property("tileSyncs").toInt(), syncs);
    // Compares pointers in order: tiles rebuilt with the same content would fail here.
    QCOMPARE(w.view->findChildren<PresetButton*>(), tiles);

    QFile f(w.rig.presets + "/Shot 300.env");
    f.open(QIODevice::WriteOnly);
    f.write("LENS=300\n");
    // Flushes the buffered text to disk before the next poll reads the folder; the files in the
    // loop above were closed by their destructors.
    f.close();
    w.connect();
    QList<PresetButton*> now = w.view->findChildren<PresetButton*>();
    QCOMPARE(now.size(), 301);
    for (PresetButton* t : tiles) QVERIFY(now.contains(t));
}

// The presets whose tiles the grid has made, by name, in its order.
static QStringList madeTiles(const ShotsGrid& grid) {
    QStringList names;
    for (QWidget* tile : grid.tiles())
        if (auto* b = qobject_cast<PresetButton*>(tile)) names << b->preset().name;
    return names;
}

// In a folder of thousands only the rows in view, and a view's height
// around them, have tiles; the grid is as tall as every tile would make
// it. Scrolled to its end, the last presets and "Save…" have theirs and the
// first none, and Tab goes on in the grid's order through tiles made late.
void ShotsTest::aLargeFolderMakesTilesAsTheyComeIntoView() {
    Window w;
    QDir().mkpath(w.rig.presets);
    const int count = 3000;
    for (int i = 0; i < count; ++i) {
        // Padded to four digits, as in "Shot 0007", so that order by name is also order by number
        // and "Shot 2999" comes last.
        QFile f(w.rig.presets + QString("/Shot %1.env").arg(i, 4, 10, QChar('0')));
        f.open(QIODevice::WriteOnly);
        f.write("LENS=300\n");
    }
    w.connect();
    w.main.show();
    auto* grid = w.view->findChild<ShotsGrid*>();
    QVERIFY(grid);
    QTRY_VERIFY(!madeTiles(*grid).isEmpty());
    QCOMPARE(madeTiles(*grid).first(), QString("Shot 0000"));
    QVERIFY2(madeTiles(*grid).size() < 400, qPrintable(QString::number(madeTiles(*grid).size())));
    // The measurements below only hold once the layout has given the grid its final height.
    QTRY_COMPARE(grid->height(), grid->heightForWidth(grid->width()));
    int rowStep = grid->tiles().first()->height() + 8;
    // A row holds n tiles, n - 1 gaps of 8 and a margin of 8. Taking off the margin and adding one
    // gap makes the width n times tile plus gap: four tiles of 100 give 432, and 432 / 108 = 4.
    // Rounding absorbs tile widths cut to whole pixels, where truncation could lose a column.
    int columns =
        int(std::lround(double(grid->width() - 8 + 8) / (grid->tiles().first()->width() + 8)));
    // "Save…" takes a place too, so 3001 tiles need count / columns + 1 rows: 751 for 4 columns,
    // 429 for 7. The first 8 is the margin, and the last is the gap that the bottom row does not
    // have below it.
    QCOMPARE(grid->height(), 8 + (count / columns + 1) * rowStep - 8);

    auto* area = w.view->findChild<QScrollArea*>();
    QVERIFY(area);
    QWidget* form = area->widget();
    // Puts the grid's lower edge halfway down the viewport: with the edge at 9000 and a viewport
    // of 600, the form scrolls to 8700.
    area->verticalScrollBar()->setValue(grid->mapTo(form, QPoint(0, grid->height())).y() -
                                        area->viewport()->height() / 2);
    QTRY_COMPARE(madeTiles(*grid).last(), QString("Shot 2999"));
    // The view's children can still include tiles the grid has let go, so this waits until both
    // counts agree.
    QTRY_VERIFY(!w.view->findChildren<PresetButton*>().isEmpty() &&
                w.view->findChildren<PresetButton*>().size() == madeTiles(*grid).size());
    QVERIFY(!madeTiles(*grid).contains("Shot 0000"));
    QVERIFY(grid->tiles().last()->isVisible());  // Save…, after them all
    QStringList made = madeTiles(*grid);
    // Taken from the middle of the tiles made, so that its successor is another preset and not
    // "Save…", for which the cast below would give null.
    auto* from = qobject_cast<PresetButton*>(grid->tiles()[grid->tiles().size() / 2]);
    from->setFocus(Qt::TabFocusReason);
    QTest::keyClick(from, Qt::Key_Tab);
    auto* next = qobject_cast<PresetButton*>(QApplication::focusWidget());
    QVERIFY(next);
    // Positions are looked up in the list taken before the focus moved, so tiles made or dropped
    // since then cannot shift them.
    QCOMPARE(made.indexOf(next->preset().name), made.indexOf(from->preset().name) + 1);
}

QTEST_MAIN(ShotsTest)
#include "window_shots_test.moc"
