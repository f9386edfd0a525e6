// A quit that a session's signal asked for ends the process within its
// limit, whatever holds it; one that finishes ends as it always did.
#include <QProcess>
#include <QtTest>

#include <signal.h>

class QuitLimitTest : public QObject {
    Q_OBJECT
  private slots:
    void endsWithinTheLimit_data();
    void endsWithinTheLimit();
};

void QuitLimitTest::endsWithinTheLimit_data() {
    QTest::addColumn<QString>("quit");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("overdue");
    QTest::addRow("finishing, SIGTERM") << "quick" << SIGTERM << 0 << false;
    QTest::addRow("stuck, SIGTERM") << "stuck" << SIGTERM << 1 << true;
    // Logind sends SIGHUP right after SIGTERM: still one limit, not an end at once.
    QTest::addRow("stuck, SIGTERM then SIGHUP") << "stuck" << SIGHUP << 1 << true;
}

void QuitLimitTest::endsWithinTheLimit() {
    QFETCH(QString, quit);
    QFETCH(int, signal);
    QFETCH(int, status);
    QFETCH(bool, overdue);
    QProcess helper;
    helper.start(QUIT_LIMIT_HELPER, {quit});
    QVERIFY(helper.waitForReadyRead(20000));
    QCOMPARE(helper.readLine().trimmed(), QByteArray("ready"));
    QElapsedTimer since;
    since.start();
    QCOMPARE(::kill(helper.processId(), SIGTERM), 0);
    if (signal != SIGTERM) QCOMPARE(::kill(helper.processId(), signal), 0);
    QVERIFY(helper.waitForFinished(20000));
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), status);
    QByteArray said = helper.readAllStandardError();
    QCOMPARE(said.contains("quitting took longer than 1 s; ended without finishing"), overdue);
    // The limit, not a second signal, ended the stuck one.
    if (overdue) QVERIFY2(since.elapsed() >= 900, QByteArray::number(since.elapsed()));
}

QTEST_GUILESS_MAIN(QuitLimitTest)
#include "quit_limit_test.moc"
