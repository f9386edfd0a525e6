// The restore of kept values driven alone: listings handed in, writes
// caught by a writer that only records them. No process, no camera.
#include <QtTest>

#include "KeptRestore.h"

using failures::Code;

namespace {

// Steps a KeptRestore by hand through the calls that would otherwise come from a running camera.
// Bench puts kept values into QSettings, records each write the restore asks for and collects its
// notices. A round goes in a fixed order: afterListing() with made-up controls, noteFailure() if
// the write was refused, ended() for the finished runs, then the next listing, which shows whether
// the values arrived. initTestCase() has to redirect the settings first, because each Bench clears
// the kept values before storing its own.
struct Write {
    QString name;
    Value value;
    bool operator==(const Write&) const = default;
};

// A control with a range of 0..1000 and a default.
Control number(qint64 value, qint64 byDefault, bool locked = false) {
    // The fields in order: value, minimum, maximum, locked, default.
    return {Value::number(value), Value::number(0), Value::number(1000), locked,
            Value::number(byDefault)};
}

Control flag(bool on, bool byDefault) {
    // A switch has no minimum or maximum, and here it is never locked.
    return {Value::boolean(on), std::nullopt, std::nullopt, false, Value::boolean(byDefault)};
}

// A restore for camera A1 with `kept` in the settings, whose writes land in
// `writes` and whose notices in `notices`.
struct Bench {
    // The two lists are declared before the restore and so outlive it, which matters because its
    // writer and the notice handler use them. Both hold this Bench's address, so a Bench must stay
    // where it was made.
    QList<Write> writes;
    QStringList notices;
    KeptRestore restore{[this](const QString& name, const Value& value) {
        writes.append({name, value});
        // Reported at once, as if the write had been queued. ended() builds the same key from the
        // same name and value, which is how the restore matches an end to its write.
        restore.noteWrite(commands::write(name, value).key);
    }};

    explicit Bench(const QHash<QString, QString>& kept) {
        QSettings settings;
        // The settings outlive a Bench, so what an earlier test or row kept has to go first.
        settings.remove(QStringLiteral("keptByCamera"));
        for (auto it = kept.begin(); it != kept.end(); ++it)
            settings.setValue(QStringLiteral("keptByCamera/A1/") + it.key(), it.value());
        settings.sync();
        QObject::connect(&restore, &KeptRestore::notice,
                         [this](const QString& text) { notices << text; });
        // Comes last, when the values are stored and the notice handler is connected.
        restore.setCamera(QStringLiteral("A1"));
    }
    // The writes went out and their runs ended.
    void ended() {
        // The list is never emptied, so from the second round on this also reports earlier writes
        // as ended again.
        for (const Write& w : writes) restore.noteEnded(commands::write(w.name, w.value).key);
    }
};

}  // namespace

class RestoreTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void modesFirstThenWhatTheyUnlock();
    void resetIsSeveralGoingBackToDefaults_data();
    void resetIsSeveralGoingBackToDefaults();
    void valuesThatNeverArriveAreTriedThreeTimes();
    void refusedValueIsForgottenAndNamed();
    void theCamerasReasonsDecideWhatIsForgotten();
    void cameraAwayMidRestoreForgetsNothing();
};

void RestoreTest::initTestCase() {
    // Static, so that the folder lasts for all the tests and not just for this function.
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // A QSettings made without arguments takes its file from these two names, so they must be set
    // before the first Bench.
    QCoreApplication::setOrganizationName(QStringLiteral("Pellworth"));
    QCoreApplication::setApplicationName(QStringLiteral("Restore Tests"));
}

void RestoreTest::modesFirstThenWhatTheyUnlock() {
    Bench bench({{"focus-auto", "[false]"}, {"focus", "[300]"}, {"brightness", "[10]"}});
    Controls camera{{"focus-auto", flag(true, true)},
                    {"focus", number(120, 120, true)},  // autofocus owns it
                    {"brightness", number(0, 0)}};
    // The true marks a camera that has just connected: whatever differs from the kept values is
    // then restored. The later rounds pass false.
    bench.restore.afterListing(camera, true);
    // Brightness is not locked, yet it waits as well: the mode goes out alone in the first round.
    QCOMPARE(bench.writes, (QList<Write>{{"focus-auto", Value::boolean(false)}}));
    QVERIFY(bench.restore.pending());

    bench.ended();
    // The camera as it looks once the write has worked: autofocus is off and has released the
    // focus.
    camera["focus-auto"] = flag(false, true);
    camera["focus"].locked = false;
    bench.restore.afterListing(camera, false);
    // The list still holds the first round's write; only focus and brightness are new.
    QCOMPARE(bench.writes, (QList<Write>{{"focus-auto", Value::boolean(false)},
                                         {"focus", Value::number(300)},
                                         {"brightness", Value::number(10)}}));

    bench.ended();
    camera["focus"] = number(300, 120);
    camera["brightness"] = number(10, 0);
    bench.restore.afterListing(camera, false);
    QVERIFY(!bench.restore.pending());
    // One notice for all three values, given only after the last has arrived.
    QCOMPARE(bench.notices, QStringList{"Restored your camera settings"});
    QCOMPARE(bench.restore.kept().values().size(), 3);  // nothing forgotten
}

void RestoreTest::resetIsSeveralGoingBackToDefaults_data() {
    QTest::addColumn<QList<qint64>>("before");  // brightness, contrast
    QTest::addColumn<QList<qint64>>("after");
    // The writes expected over both listings together.
    QTest::addColumn<int>("written");
    // Kept: brightness 10 (default 0), contrast 20 (default 32).
    QTest::newRow("both went back: a reset") << QList<qint64>{10, 20} << QList<qint64>{0, 32} << 2;
    // Brightness was at 0 before, so only contrast moved, from 20 to 32. One control reaching its
    // default does not count as a reset.
    QTest::newRow("one went back, the other was there already")
        << QList<qint64>{0, 20} << QList<qint64>{0, 32} << 0;
    QTest::newRow("one went back, the other stayed")
        << QList<qint64>{10, 20} << QList<qint64>{0, 20} << 0;
    // Both values differ from the kept ones, but they were already at their defaults in the first
    // listing. Without a change between listings nothing is written.
    QTest::newRow("nothing changed") << QList<qint64>{0, 32} << QList<qint64>{0, 32} << 0;
}

void RestoreTest::resetIsSeveralGoingBackToDefaults() {
    QFETCH(QList<qint64>, before);
    QFETCH(QList<qint64>, after);
    QFETCH(int, written);
    Bench bench({{"brightness", "[10]"}, {"contrast", "[20]"}});
    auto listing = [](const QList<qint64>& v) {
        return Controls{{"brightness", number(v[0], 0)}, {"contrast", number(v[1], 32)}};
    };
    // This listing only sets the state to compare with. Since it is not a new connection, it
    // causes no write even where it differs from the kept values.
    bench.restore.afterListing(listing(before), false);  // connected all along
    bench.restore.afterListing(listing(after), false);
    QCOMPARE(bench.writes.size(), written);
}

void RestoreTest::valuesThatNeverArriveAreTriedThreeTimes() {
    Bench bench({{"brightness", "[10]"}});
    Controls stuck{{"brightness", number(0, 0)}};  // the camera never takes it
    bench.restore.afterListing(stuck, true);
    // The first write went out above. Two rounds here write again, and the third finds the value
    // still missing and gives up. The limit of ten turns a restore that never gives up into a
    // failed check and not an endless loop.
    for (int listing = 0; listing < 10 && bench.restore.pending(); ++listing) {
        bench.ended();
        bench.restore.afterListing(stuck, false);
    }
    QVERIFY(!bench.restore.pending());
    QCOMPARE(bench.writes.size(), 3);
    QCOMPARE(bench.notices, QStringList{"Couldn't restore Brightness"});
    // Running out of tries does not drop the value; only a refusal does, as the next test shows.
    QCOMPARE(bench.restore.kept().values().keys(), QStringList{"brightness"});  // still kept
}

void RestoreTest::refusedValueIsForgottenAndNamed() {
    Bench bench({{"brightness", "[10]"}, {"contrast", "[20]"}});
    bench.restore.afterListing({{"brightness", number(0, 0)}, {"contrast", number(32, 32)}}, true);
    QCOMPARE(bench.writes.size(), 2);
    ToolFailure why{Code::rejected, {{"control", "brightness"}, {"status", 3758112847.0}}, {}};
    QVERIFY(bench.restore.noteFailure("brightness", why));  // the restore's to report
    bench.ended();
    // Contrast has arrived and brightness has not. Since the refused value is no longer waited
    // for, this listing completes the restore.
    bench.restore.afterListing({{"brightness", number(0, 0)}, {"contrast", number(20, 32)}}, false);
    QVERIFY(!bench.restore.pending());
    QCOMPARE(bench.notices,
             QStringList{"Restored your camera settings except Brightness: the camera refused it"});
    QCOMPARE(bench.restore.kept().values().keys(), QStringList{"contrast"});
}

// A refusal about the value forgets it; a camera not ready for it now has
// it tried again.
void RestoreTest::theCamerasReasonsDecideWhatIsForgotten() {
    // The flag says whether the kept value is forgotten after that failure.
    const std::pair<Code, bool> cases[] = {
        {Code::refused_range, true}, {Code::refused_invalid, true}, {Code::wrong_state, true},
        {Code::no_auto_uvc, true},   {Code::not_a_choice, true},    {Code::cannot_carry, true},
        {Code::not_ready, false},    {Code::priority, false},
    };
    for (const auto& [why, forgotten] : cases) {
        Bench bench({{"brightness", "[10]"}});
        Controls reset{{"brightness", number(0, 0)}};
        bench.restore.afterListing(reset, true);
        QVERIFY(bench.restore.noteFailure("brightness", {why, {{"control", "brightness"}}, {}}));
        bench.ended();
        bench.restore.afterListing(reset, false);
        // Names the failing case in the test output, since all the cases run in one function.
        const char* key = failures::formOf(why).key;
        QVERIFY2(bench.restore.kept().values().isEmpty() == forgotten, key);
        // A forgotten value leaves nothing to do, while a kept one leaves the restore pending, so
        // the two results are always opposite.
        QVERIFY2(bench.restore.pending() != forgotten, key);
    }
}

void RestoreTest::cameraAwayMidRestoreForgetsNothing() {
    Bench bench({{"brightness", "[10]"}});
    Controls reset{{"brightness", number(0, 0)}};
    bench.restore.afterListing(reset, true);
    // The failure concerns the camera as a whole and its details name no control, yet the restore
    // still claims it, because the write was its own.
    QVERIFY(bench.restore.noteFailure("brightness", {Code::not_answering, {}, {}}));
    bench.ended();
    bench.restore.afterListing(reset, false);
    QVERIFY(bench.restore.pending());  // tried again at the next good listing
    QVERIFY(bench.notices.isEmpty());
    bench.restore.afterListing(reset, false);
    // The first write and one more try, although two listings came after the failure.
    QCOMPARE(bench.writes.size(), 2);
    QCOMPARE(bench.restore.kept().values().keys(), QStringList{"brightness"});
}

QTEST_GUILESS_MAIN(RestoreTest)
#include "restore_test.moc"
