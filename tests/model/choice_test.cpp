// Which camera a model addresses after a listing, as a table: no process,
// no file.
#include <QtTest>

#include "CameraChoice.h"

// Checks pickCamera as a pure function. Each row gives the previous listing, the new one, the
// chosen id and the id now shown, then the expected next id with its remember and arrived flags.
// pick() runs once per row and lets cameras() turn the ids into CameraInfo lists, so a row needs
// no Camera object and no simulator.
class ChoiceTest : public QObject {
    Q_OBJECT
  private slots:
    void pick_data();
    void pick();
};

// Cameras by id, in listing order.
static QList<CameraInfo> cameras(const QStringList& ids) {
    // Only the id differs between entries, so a row's outcome rests on the ids and their order.
    QList<CameraInfo> out;
    for (const QString& id : ids) out.append(CameraInfo{id, "Vuxa Core", {}, "v4l2", {}, {}});
    return out;
}

void ChoiceTest::pick_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("now");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<bool>("arrived");
    // before, now, chosen, current -> next, remember, arrived
    QTest::newRow("first start, first camera") << QStringList{} << QStringList{"1-2", "A1"} << ""
                                               << ""
                                               << "1-2" << true << true;
    QTest::newRow("choice attached wins")
        << QStringList{"1-2", "A1"} << QStringList{"1-2", "A1"} << "A1"
        << "1-2"
        << "A1" << false << false;
    // A1 is chosen but not listed, so 1-2 stays. It was in the earlier listing too, so nothing
    // arrives.
    QTest::newRow("choice away: the one shown stays")
        << QStringList{"1-2", "A1"} << QStringList{"1-2"} << "A1"
        << "1-2"
        << "1-2" << false << false;
    QTest::newRow("choice away, shown one away: the first")
        << QStringList{"A1", "B2"} << QStringList{"C3", "D4"} << "A1"
        << "B2"
        << "C3" << false << true;
    QTest::newRow("choice back: it arrives")
        << QStringList{"1-2"} << QStringList{"1-2", "A1"} << "A1"
        << "1-2"
        << "A1" << false << true;
    QTest::newRow("none attached") << QStringList{"A1"} << QStringList{} << "A1"
                                   << "A1"
                                   << "" << false << false;
    // No choice is stored, as in the first row, yet remember is false: an empty id must not be
    // recorded as a choice.
    QTest::newRow("an empty id is no choice") << QStringList{""} << QStringList{"", "A1"} << ""
                                              << ""
                                              << "" << false << false;
}

void ChoiceTest::pick() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, now);
    QFETCH(QString, chosen);
    QFETCH(QString, current);
    CameraPick pick = pickCamera(cameras(before), cameras(now), chosen, current);
    QTEST(pick.next, "next");
    QTEST(pick.remember, "remember");
    QTEST(pick.arrived, "arrived");
}

// No application object is made, since nothing in these rows needs an event loop.
QTEST_APPLESS_MAIN(ChoiceTest)
#include "choice_test.moc"
