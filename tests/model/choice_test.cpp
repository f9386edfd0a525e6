// Which camera a model addresses after a listing, and which cameras
// arrived, as tables: no process, no file.
#include <QtTest>

#include "CameraChoice.h"

// Runs two plain functions over tables: one picks the camera to address from those attached, the
// saved choice and the one shown, and the other tells which cameras are new since the last look.
// Each data method fills the rows for the test of the same name, which builds camera records from
// bare ids, calls the function and compares the result. The columns are fetched by name and type,
// so a change to a column has to be made in both methods.
class ChoiceTest : public QObject {
    Q_OBJECT
  private slots:
    void pick_data();
    void pick();
    void arrivals_data();
    void arrivals();
};

// Cameras by id, in listing order.
static QList<CameraInfo> cameras(const QStringList& ids) {
    QList<CameraInfo> out;
    // Only the id differs between these records; the port stays empty until a test sets it.
    for (const QString& id : ids) out.append(CameraInfo{id, "Vuxa Core", {}, "v4l2", {}, {}});
    return out;
}

void ChoiceTest::pick_data() {
    QTest::addColumn<QStringList>("now");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("remember");
    // now, chosen, current -> next, remember
    QTest::newRow("first start, first camera") << QStringList{"1-2", "A1"} << ""
                                               << ""
                                               << "1-2" << true;
    // The choice wins over both the listing order and the camera shown. It is saved already, so
    // there is nothing to remember.
    QTest::newRow("choice attached wins") << QStringList{"1-2", "A1"} << "A1"
                                          << "1-2"
                                          << "A1" << false;
    QTest::newRow("choice away: the one shown stays") << QStringList{"1-2"} << "A1"
                                                      << "1-2"
                                                      << "1-2" << false;
    // With neither the choice nor the shown camera there, the first one stands in. It isn't
    // remembered, so A1 is taken again once it returns.
    QTest::newRow("choice away, shown one away: the first") << QStringList{"C3", "D4"} << "A1"
                                                            << "B2"
                                                            << "C3" << false;
    QTest::newRow("choice back") << QStringList{"1-2", "A1"} << "A1"
                                 << "1-2"
                                 << "A1" << false;
    QTest::newRow("none attached") << QStringList{} << "A1"
                                   << "A1"
                                   << "" << false;
    // The first camera is still the one picked, though A1 behind it has an id; with no id to save,
    // nothing is remembered.
    QTest::newRow("an empty id is no choice") << QStringList{"", "A1"} << ""
                                              << ""
                                              << "" << false;
}

void ChoiceTest::pick() {
    QFETCH(QStringList, now);
    QFETCH(QString, chosen);
    QFETCH(QString, current);
    CameraPick pick = pickCamera(cameras(now), chosen, current);
    QTEST(pick.next, "next");
    QTEST(pick.remember, "remember");
}

// A camera arrives when it was not attached at the last look, or when the
// port it is at went meanwhile (unplugged and back between two looks).
void ChoiceTest::arrivals_data() {
    QTest::addColumn<bool>("looked");  // there was a look before
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("now");
    QTest::addColumn<QStringList>("gone");  // ports
    QTest::addColumn<QStringList>("arrived");
    QTest::newRow("first look: all") << false << QStringList{} << QStringList{"A1", "B2"}
                                     << QStringList{} << QStringList{"A1", "B2"};
    QTest::newRow("nothing changed") << true << QStringList{"A1", "B2"} << QStringList{"A1", "B2"}
                                     << QStringList{} << QStringList{};
    QTest::newRow("a new one") << true << QStringList{"A1"} << QStringList{"A1", "B2"}
                               << QStringList{} << QStringList{"B2"};
    // B2 is in both lists, so comparing ids alone would miss it; its port in the gone list makes
    // it count as arrived.
    QTest::newRow("back before the look")
        << true << QStringList{"A1", "B2"} << QStringList{"A1", "B2"} << QStringList{"port-B2"}
        << QStringList{"B2"};
    QTest::newRow("gone and not back") << true << QStringList{"A1", "B2"} << QStringList{"A1"}
                                       << QStringList{"port-B2"} << QStringList{};
}

void ChoiceTest::arrivals() {
    QFETCH(bool, looked);
    QFETCH(QStringList, before);
    QFETCH(QStringList, now);
    QFETCH(QStringList, gone);
    QFETCH(QStringList, arrived);
    QList<CameraInfo> attached = cameras(now);
    // Ports follow from the ids, so "port-B2" in the gone column means the camera B2.
    for (CameraInfo& camera : attached) camera.port = "port-" + camera.id;
    // Unset means there was no look before, which differs from a look that found no camera.
    std::optional<QSet<QString>> was;
    if (looked) was = QSet<QString>(before.begin(), before.end());
    // The leading :: is needed, since inside this class the plain name means the test method.
    QSet<QString> got = ::arrivals(was, attached, QSet<QString>(gone.begin(), gone.end()));
    QCOMPARE(got, QSet<QString>(arrived.begin(), arrived.end()));
}

// The functions under test need no event loop, so no application object is made.
QTEST_APPLESS_MAIN(ChoiceTest)
#include "choice_test.moc"
