// Locating the programs, and running them one at a time with a watchdog.
#include <QElapsedTimer>
#include <QtTest>

#include "ModelSupport.h"
#include "Runner.h"

using model_support::writeScript;

// Uses small shell scripts as the child programs and checks what Runner reports for them: output,
// success, order, and how a child that hangs, floods or ignores signals is ended. A test writes
// its scripts into dir_, passes their paths and a presets folder as Tools, and mostly goes through
// runOne(), which starts a run and turns the event loop until its callback has come. init() and
// cleanup() surround each test and each data row, so that the environment of one does not leak
// into another. The last test starts no child and checks how Tools::resolve() picks its paths.
class RunnerTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void outputIsTrimmedAndStatusDecides_data();
    void outputIsTrimmedAndStatusDecides();
    void launchFailureNamesThePath();
    void runsNeverOverlapAndKeepTheirOrder();
    void childrenSeeTheToolsAndTheAppEnvironment();
    void watchdogEndsAHangingChild();
    void watchdogEndsTheChildsOwnChildrenToo();
    void endingTheRunnerEndsTheChildsWholeGroup();
    void childIgnoringTerminationIsKilledAndTheQueueMovesOn();
    void grandchildHoldingThePipesDoesNotStallTheRunner();
    void floodOfOutputIsCollected();
    void endlessOutputEndsTheRun_data();
    void endlessOutputEndsTheRun();
    void resolveFollowsEnvironmentAndHome();

  private:
    Runner::Output runOne(Runner& runner, Tool tool, const QStringList& args = {});
    // One folder for all the tests, as Qt Test runs them on a single object; the rows of a data
    // test write their script to the same name again.
    QTemporaryDir dir_;
    QByteArray savedHome_;
};

void RunnerTest::init() {
    savedHome_ = qgetenv("HOME");
    // Values set in the shell that started the tests would otherwise override the paths that
    // resolve() is expected to find.
    for (const char* name : {"VUXA_VUXACTL", "VUXA_SCRIPT", "VUXA_PRESETS"}) qunsetenv(name);
}

void RunnerTest::cleanup() {
    // The resolve test points HOME at a temporary folder that is deleted when it ends.
    qputenv("HOME", savedHome_);
}

Runner::Output RunnerTest::runOne(Runner& runner, Tool tool, const QStringList& args) {
    std::optional<Runner::Output> result;
    // The callback writes to a local of this function, so the wait below must come before the
    // return.
    runner.run(tool, args, this, [&](const Runner::Output& out) { result = out; });
    // On a timeout the QTRY macro executes a bare return, which a function with a result cannot
    // contain; the lambda gives it a void function to leave.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 20000); }();
    // After a timeout the failure is already recorded, and the caller gets an empty Output to go
    // on with.
    return result.value_or(Runner::Output{});
}

void RunnerTest::outputIsTrimmedAndStatusDecides_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("one letter") << "echo x" << true << "x"
                                << "";
    QTest::newRow("error and status 1") << "echo '  vuxactl: no  ' >&2; exit 1" << false << ""
                                        << "vuxactl: no";
    // Text on standard error does not make a run fail; the exit status alone decides here.
    QTest::newRow("status 0 with stderr")
        << "printf '\\n\\tok\\n\\n'; echo warn >&2" << true << "ok"
        << "warn";
    // Octal 377 is the byte 0xff, which is not valid UTF-8.
    QTest::newRow("invalid UTF-8 replaced") << "printf 'a\\377b'" << true << "a\uFFFDb"
                                            << "";
    // Said, since it printed nothing of its own.
    QTest::newRow("killed by a signal") << "kill -9 $$" << false << ""
                                        << "child crashed";
}

void RunnerTest::outputIsTrimmedAndStatusDecides() {
    QFETCH(QString, body);
    QFETCH(bool, ok);
    QFETCH(QString, out);
    QFETCH(QString, err);
    Runner runner({writeScript(dir_, "child", body), {}, dir_.path()});
    Runner::Output result = runOne(runner, Tool::vuxactl);
    QCOMPARE(result.ok, ok);
    QCOMPARE(result.out, out);
    QCOMPARE(result.err, err);
}

void RunnerTest::launchFailureNamesThePath() {
    Runner runner({"/nonexistent/vuxactl", {}, dir_.path()});
    Runner::Output missing = runOne(runner, Tool::vuxactl);
    QVERIFY(!missing.ok);
    QVERIFY2(missing.err.startsWith("Couldn't run /nonexistent/vuxactl: "),
             qPrintable(missing.err));
    // Something must follow the colon: the reason why the start failed.
    QVERIFY(missing.err.size() > QString("Couldn't run /nonexistent/vuxactl: ").size());

    // An empty path is still tried and reported, so the message has nothing between "run" and the
    // colon.
    Runner::Output noScript = runOne(runner, Tool::script);  // no script was found
    QVERIFY(!noScript.ok);
    QVERIFY2(noScript.err.startsWith("Couldn't run : "), qPrintable(noScript.err));

    QString plain = dir_.filePath("not-executable");
    // Opening creates the file without execute permission, so this path exists and still cannot be
    // started.
    QFile(plain).open(QIODevice::WriteOnly);
    Runner other({plain, {}, dir_.path()});
    QVERIFY(runOne(other, Tool::vuxactl).err.startsWith("Couldn't run " + plain + ": "));
}

void RunnerTest::runsNeverOverlapAndKeepTheirOrder() {
    QString log = dir_.filePath("order.log");
    // %1 is filled in here with the log's path, at both places, while $1 is left for the shell as
    // the run's number.
    QString child = writeScript(dir_, "slow",
                                QString("echo \"start $1\" >> '%1'; sleep 0.2; "
                                        "echo \"end $1\" >> '%1'")
                                    .arg(log));
    Runner runner({child, {}, dir_.path()});
    int done = 0;
    // All three are queued without waiting. Each child sleeps 0.2 seconds between its two lines,
    // so overlapping runs would log "start 2" before "end 1".
    for (const char* n : {"1", "2", "3"})
        runner.run(Tool::vuxactl, {n}, this, [&](const Runner::Output&) { done++; });
    QTRY_COMPARE_WITH_TIMEOUT(done, 3, 10000);
    QCOMPARE(model_support::lines(log),
             (QStringList{"start 1", "end 1", "start 2", "end 2", "start 3", "end 3"}));
}

void RunnerTest::childrenSeeTheToolsAndTheAppEnvironment() {
    qputenv("VUXA_TEST_MARK", "from the app");
    // The child must see the runner's own path in this variable, not the value the app inherited.
    qputenv("VUXACTL", "stale");
    QString child = writeScript(dir_, "env", "echo \"$VUXACTL|$VUXA_PRESETS|$VUXA_TEST_MARK\"");
    Runner runner({child, "/some/script", "/some/presets"});
    // The three parts come from the tool's path, from the presets folder in Tools and from the
    // app's environment, passed on unchanged.
    QCOMPARE(runOne(runner, Tool::vuxactl).out, child + "|/some/presets|from the app");
    qunsetenv("VUXA_TEST_MARK");
    qunsetenv("VUXACTL");
}

void RunnerTest::watchdogEndsAHangingChild() {
    // exec turns the shell itself into the sleeping process, so there is only one process to end.
    // The line printed before it must survive the forced end.
    Runner runner({writeScript(dir_, "hang", "echo partial; exec sleep 60"), {}, dir_.path()});
    runner.setWatchdog(300);
    QElapsedTimer clock;
    clock.start();
    Runner::Output result = runOne(runner, Tool::vuxactl);
    QVERIFY(!result.ok);
    QCOMPARE(result.out, QString("partial"));
    QVERIFY2(clock.elapsed() < 30000, "the watchdog never fired");
}

// Whether `pid` still runs (a zombie waiting for its parent does not).
static bool running(const QString& pid) {
    QFile stat("/proc/" + pid + "/stat");
    // Without an entry in /proc the process is gone.
    if (!stat.open(QIODevice::ReadOnly)) return false;
    QByteArray text = stat.readAll();
    // The line reads like "123 (sleep) S 1 ...". The name in brackets may itself contain spaces or
    // brackets, so the search goes to the last closing one; two characters further is the state
    // letter.
    return !text.mid(text.lastIndexOf(')') + 2, 1).startsWith('Z');
}

void RunnerTest::watchdogEndsTheChildsOwnChildrenToo() {
    // The preset script hangs while a vuxactl it started runs on: ending the
    // script alone would leave that one talking to the camera.
    QString pidFile = dir_.filePath("grandchild.pid");
    Runner runner(
        {writeScript(dir_, "script", QString("sleep 60 & echo $! > '%1'; wait").arg(pidFile)),
         {},
         dir_.path()});
    runner.setWatchdog(300);
    // The wait in the script keeps the shell alive beside its background sleep, so both are
    // running when the watchdog fires.
    QVERIFY(!runOne(runner, Tool::vuxactl).ok);
    QString pid = QString::fromLatin1(model_support::lines(pidFile).value(0).toLatin1());
    QVERIFY(!pid.isEmpty());
    // The sleep would last 60 seconds, so if it is gone within 10 the runner ended it. The retry
    // allows for the moment between signal and exit.
    QTRY_VERIFY_WITH_TIMEOUT(!running(pid), 10000);
}

// A quit while the preset script runs: its own children go with it, and it
// is asked first, so a trap can release what it holds.
void RunnerTest::endingTheRunnerEndsTheChildsWholeGroup() {
    QString pidFile = dir_.filePath("quit.pid"), trapped = dir_.filePath("trapped");
    // Held by pointer so that the test can destroy the runner in the middle of a run.
    auto runner = std::make_unique<Runner>(Tools{
        writeScript(dir_, "script",
                    QString("trap 'touch \"%2\"; exit 1' TERM\nsleep 60 & echo $! > '%1'; wait")
                        .arg(pidFile, trapped)),
        {},
        dir_.path()});
    runner->run(Tool::vuxactl, {}, this, [](const Runner::Output&) {});
    // The script sets its trap before it writes the pid, so once the file has a line the trap is
    // in place. Ending the runner earlier could meet a shell without it.
    QTRY_VERIFY_WITH_TIMEOUT(!model_support::lines(pidFile).isEmpty(), 10000);
    QString pid = model_support::lines(pidFile).value(0);
    QVERIFY(running(pid));
    runner.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!running(pid), 5000);
    // SIGKILL cannot be trapped, so this file shows that SIGTERM came first and left the script
    // time to act on it.
    QVERIFY(QFileInfo::exists(trapped));
}

void RunnerTest::childIgnoringTerminationIsKilledAndTheQueueMovesOn() {
    // An ignored signal stays ignored in the programs a shell starts, so the short sleeps do not
    // react to SIGTERM either. Only SIGKILL ends this child.
    QString stubborn = writeScript(dir_, "stubborn", "trap '' TERM\nwhile :; do sleep 0.1; done");
    Runner runner({stubborn, writeScript(dir_, "next", "echo next"), dir_.path()});
    runner.setWatchdog(300);
    std::optional<Runner::Output> first, second;
    runner.run(Tool::vuxactl, {}, this, [&](const Runner::Output& o) { first = o; });
    // Queued behind the stubborn child; it can start only once that one has been removed.
    runner.run(Tool::script, {}, this, [&](const Runner::Output& o) { second = o; });
    QTRY_VERIFY_WITH_TIMEOUT(second.has_value(), 20000);
    QVERIFY(first.has_value() && !first->ok);
    QCOMPARE(second->out, QString("next"));
}

void RunnerTest::grandchildHoldingThePipesDoesNotStallTheRunner() {
    // The grandchild keeps stdout and stderr open long after its parent exits.
    Runner runner(
        {writeScript(dir_, "parent", "echo started; sleep 60 & exit 0"), {}, dir_.path()});
    runner.setWatchdog(300);
    // The parent exits at once, but the pipes reach their end only when the sleep does, after 60
    // seconds. A runner waiting for that end would exceed the 20 seconds that runOne() allows.
    Runner::Output result = runOne(runner, Tool::vuxactl);
    QCOMPARE(result.out, QString("started"));
}

void RunnerTest::floodOfOutputIsCollected() {
    // Four million bytes are far more than a pipe holds, so the child would block unless its
    // output is read while it runs. They also stay below the bound at which a run is ended.
    Runner runner({writeScript(dir_, "flood", "head -c 4000000 /dev/zero | tr '\\0' a; echo x >&2"),
                   {},
                   dir_.path()});
    Runner::Output result = runOne(runner, Tool::vuxactl);
    QVERIFY(result.ok);
    // The zero bytes were turned into letters, so neither trimming nor decoding changes the count.
    QCOMPARE(result.out.size(), 4000000);
    QCOMPARE(result.err, QString("x"));
}

void RunnerTest::endlessOutputEndsTheRun_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("err");
    // The two streams have separate bounds, and the message begins with the script's file name.
    QTest::newRow("standard output") << "exec yes"
                                     << "endless printed more than 16 MB and was stopped";
    QTest::newRow("standard error") << "exec yes >&2"
                                    << "endless printed more than 1 MB and was stopped";
}

// A child that prints without end is ended once past a generous bound,
// long before the watchdog, and says so in one line; the next run goes on.
void RunnerTest::endlessOutputEndsTheRun() {
    QFETCH(QString, body);
    QFETCH(QString, err);
    Runner runner({writeScript(dir_, "endless", body), writeScript(dir_, "script", "echo next"),
                   dir_.path()});
    // Two minutes, longer than runOne() waits, so the watchdog cannot be what ends this run.
    runner.setWatchdog(120000);
    QElapsedTimer clock;
    clock.start();
    Runner::Output result = runOne(runner, Tool::vuxactl);
    QVERIFY(!result.ok);
    // The flag stays false although the message says "was stopped": it does not cover an end
    // caused by too much output.
    QVERIFY(!result.stopped);
    // What was collected is dropped, unlike after a watchdog end, where the partial output is
    // kept.
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, err);
    QVERIFY2(clock.elapsed() < 60000, "ended by the watchdog, not by its output");
    QCOMPARE(runOne(runner, Tool::script).out, QString("next"));
}

void RunnerTest::resolveFollowsEnvironmentAndHome() {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    // The default presets folder follows this variable, while the default vuxactl follows HOME.
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());

    Tools plain = Tools::resolve();
    QCOMPARE(plain.presets, home.filePath("data/Vuxa Control/Presets"));
    QCOMPARE(plain.vuxactl, home.filePath(".local/bin/vuxactl"));  // no bundle around the test
    QCOMPARE(plain.script, QString());

    // The folder's existence is enough to move the presets there, ahead of the data folder; the
    // subfolder inside it has not been created.
    QDir(home.path()).mkdir("Vuxa Shortcuts");
    QCOMPARE(Tools::resolve().presets, home.filePath("Vuxa Shortcuts/camera-presets"));

    qputenv("VUXA_PRESETS", "relative/presets");
    qputenv("VUXA_VUXACTL", "");  // set but empty still overrides
    qputenv("VUXA_SCRIPT", "/opt/script.sh");
    Tools overridden = Tools::resolve();
    // A relative override is made absolute against the current directory, and it wins although the
    // shortcuts folder still exists.
    QCOMPARE(overridden.presets, QDir::current().absoluteFilePath("relative/presets"));
    QCOMPARE(overridden.vuxactl, QString());
    QCOMPARE(overridden.script, QString("/opt/script.sh"));
    qputenv("VUXA_PRESETS", "");  // set but empty: the current directory
    QCOMPARE(Tools::resolve().presets, QDir::currentPath());
    // cleanup() puts back only HOME, and init() clears only the three overrides, so this variable
    // is removed here.
    qunsetenv("XDG_DATA_HOME");
}

QTEST_GUILESS_MAIN(RunnerTest)
#include "runner_test.moc"
