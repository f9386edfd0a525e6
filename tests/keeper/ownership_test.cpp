// The built app as processes: its command line, and one owner at a time (a
// second window brings the first forward, the keeper steps aside for a
// window, and an owner killed outright leaves nothing that stops the next).
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/Ownership.h"

#include <sys/stat.h>

#include <csignal>

#include <memory>

class OwnershipTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void secondWindowBringsTheFirstForward();
    void secondLaunchSaysWhenTheFirstIsStuck();
    void secondLaunchPassesItsActivationToken_data();
    void secondLaunchPassesItsActivationToken();
    void killedOwnerBlocksNothing_data();
    void killedOwnerBlocksNothing();
    void sessionEndQuitsAsQuitDoes_data();
    void sessionEndQuitsAsQuitDoes();
    void keeperStepsAsideWhileAWindowRuns();
    void theSimulatedCamerasKeeperEndsWithItsWindow();
    void aKeeperWhoseProgramWasRemovedEndsAtItsNextWake();
    void silentCallersNeverShutTheKeeperOut();
    void onlyALockHolderIsAPeer();
    void somethingInTheSocketsPlaceIsNamed();
    void oneOwnerWhateverTheSettingsFile();

  private:
    struct Process {
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        QByteArray output;
        ~Process() {
            process->kill();
            process->waitForFinished();
        }
        bool says(const QByteArray& text) {
            output += process->readAll();
            return output.contains(text);
        }
    };
    // `config`: a settings folder other than the test's; `program`: other
    // than the app.
    std::unique_ptr<Process> start(const QStringList& arguments, const QStringList& before = {},
                                   const QString& config = {},
                                   const QString& program = APP_EXECUTABLE);
    // The simulated camera plugged in or not, its state file replaced whole.
    void setConnected(bool in);
    // The `vuxactl watch` processes running for this test's camera.
    QStringList watchesOfThisCamera() const;
    qint64 socketOf(const QString& role) const;
    // The owners' folder, made by a keeper that then ends.
    QString ownersFolder();

    std::unique_ptr<QTemporaryDir> home_;
};

void OwnershipTest::init() {
    home_ = std::make_unique<QTemporaryDir>();
    QDir(home_->path()).mkpath("config/Pellworth");
    QDir(home_->path()).mkpath("run");
    QFile::setPermissions(home_->filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile conf(home_->filePath("config/Pellworth/Vuxa Control.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("[General]\nshowPreview=false\n");
}

// `before`: a command (and its arguments) that runs the app, such as prlimit.
std::unique_ptr<OwnershipTest::Process> OwnershipTest::start(const QStringList& arguments,
                                                             const QStringList& before,
                                                             const QString& config,
                                                             const QString& program) {
    auto p = std::make_unique<Process>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", home_->filePath("run"));
    env.insert("XDG_CONFIG_HOME", config.isEmpty() ? home_->filePath("config") : config);
    env.insert("VUXA_SIMULATOR", home_->filePath("camera.json"));
    env.insert("VUXA_PRESETS", home_->filePath("presets"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Outside the bundle, a program finds no vuxactl beside it.
    if (program != APP_EXECUTABLE) env.insert("VUXA_VUXACTL", VUXACTL_PATH);
    p->process->setProcessEnvironment(env);
    p->process->setProcessChannelMode(QProcess::MergedChannels);
    if (before.isEmpty())
        p->process->start(program, arguments);
    else
        p->process->start(before.first(), before.mid(1) + QStringList{"--", program} + arguments);
    p->process->waitForStarted();
    return p;
}

QStringList OwnershipTest::watchesOfThisCamera() const {
    QStringList found;
    const QByteArray camera = "VUXA_SIMULATOR=" + QFile::encodeName(home_->filePath("camera.json"));
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile command("/proc/" + pid + "/cmdline"), environment("/proc/" + pid + "/environ");
        if (!command.open(QIODevice::ReadOnly) || !command.readAll().contains("watch\0--json"))
            continue;
        if (environment.open(QIODevice::ReadOnly) &&
            environment.readAll().split('\0').contains(camera))
            found << pid;
    }
    return found;
}

void OwnershipTest::setConnected(bool in) {
    QFile state(home_->filePath("camera.json"));
    QVERIFY(state.open(QIODevice::ReadOnly));
    QJsonObject camera = QJsonDocument::fromJson(state.readAll()).object();
    QVERIFY(!camera.isEmpty());
    camera["connected"] = in;
    QSaveFile replaced(state.fileName());
    QVERIFY(replaced.open(QIODevice::WriteOnly));
    replaced.write(QJsonDocument(camera).toJson());
    QVERIFY(replaced.commit());
}

// The socket of `role` in the owners' folder (when it was made), if any.
qint64 OwnershipTest::socketOf(const QString& role) const {
    for (const QFileInfo& folder : QDir(home_->filePath("run")).entryInfoList({"vuxa-control-*"})) {
        struct stat st = {};
        if (stat(QFile::encodeName(folder.filePath() + "/" + role).constData(), &st) == 0 &&
            S_ISSOCK(st.st_mode))
            return qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    }
    return 0;
}

void OwnershipTest::helpAndVersionNeedNoDisplay_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("begins");
    QTest::newRow("help") << "--help"
                          << "Usage: VuxaControl [OPTION]...\n";
    QTest::newRow("version") << "--version"
                             << "Vuxa Control " VUXA_VERSION "\n";
}

void OwnershipTest::helpAndVersionNeedNoDisplay() {
    QFETCH(QString, option);
    QFETCH(QString, begins);
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    app.setProcessEnvironment(env);
    app.start(APP_EXECUTABLE, {option});
    QVERIFY(app.waitForFinished(20000));
    QCOMPARE(app.exitCode(), 0);
    QVERIFY2(app.readAllStandardOutput().startsWith(begins.toUtf8()), qPrintable(option));
    QCOMPARE(app.readAllStandardError(), QByteArray());
}

void OwnershipTest::secondWindowBringsTheFirstForward() {
    auto first = start({});
    QTRY_VERIFY_WITH_TIMEOUT(socketOf("window") != 0, 20000);
    auto second = start({});
    QVERIFY(second->process->waitForFinished(20000));
    QCOMPARE(second->process->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(first->says("Another launch asked for the window"), 10000);
    QCOMPARE(first->process->state(), QProcess::Running);
}

// A first window that handles nothing (stopped here, as a hung one would
// be) is named by the second launch, which does not claim it came forward.
void OwnershipTest::secondLaunchSaysWhenTheFirstIsStuck() {
    auto first = start({});
    QTRY_VERIFY_WITH_TIMEOUT(socketOf("window") != 0, 20000);
    qint64 pid = first->process->processId();
    QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    auto resume = qScopeGuard([pid] { ::kill(pid_t(pid), SIGCONT); });
    auto second = start({});
    QVERIFY(second->process->waitForFinished(20000));
    QCOMPARE(second->process->exitCode(), 1);
    QVERIFY2(second->says(QStringLiteral("a Vuxa Control window is running (process %1) but did "
                                         "not answer within 3 seconds")
                              .arg(pid)
                              .toUtf8()),
             second->output.constData());
    QVERIFY(!second->output.contains("bring its window forward"));
}

void OwnershipTest::secondLaunchPassesItsActivationToken_data() {
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QByteArray>("received");
    QTest::newRow("Wayland") << "XDG_ACTIVATION_TOKEN" << QByteArray("f3c1e2d4-9a7b")
                             << QByteArray("f3c1e2d4-9a7b");
    QTest::newRow("X11") << "DESKTOP_STARTUP_ID"
                         << QByteArray("launcher-42-host-VuxaControl-0_TIME8761234")
                         << QByteArray("launcher-42-host-VuxaControl-0_TIME8761234");
    QTest::newRow("none") << "XDG_ACTIVATION_TOKEN" << QByteArray() << QByteArray();
    // Passed on only as what a token is: nothing that could end the line early.
    QTest::newRow("spaces") << "DESKTOP_STARTUP_ID" << QByteArray("a b\nquit") << QByteArray();
    QTest::newRow("too long") << "XDG_ACTIVATION_TOKEN" << QByteArray(300, 'x') << QByteArray();
}

// The token the desktop gave the second launch is the one the first window
// activates with: here the first is this process's own claim on the role.
void OwnershipTest::secondLaunchPassesItsActivationToken() {
    QFETCH(QString, variable);
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, received);
    qputenv("XDG_RUNTIME_DIR", home_->filePath("run").toUtf8());
    qputenv("VUXA_SIMULATOR", home_->filePath("camera.json").toUtf8());
    Ownership window(Ownership::Role::window);
    QCOMPARE(window.claim(), Ownership::Claim::taken);
    QSignalSpy raised(&window, &Ownership::raiseRequested);
    qunsetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("DESKTOP_STARTUP_ID");
    if (!given.isEmpty()) qputenv(variable.toLatin1(), given);
    auto second = start({});
    qunsetenv(variable.toLatin1());
    // This process's event loop runs meanwhile: the first window answers.
    QTRY_COMPARE_WITH_TIMEOUT(second->process->state(), QProcess::NotRunning, 20000);
    QCOMPARE(second->process->exitCode(), 0);
    QVERIFY(second->says("the desktop was asked to bring its window forward"));
    QTRY_COMPARE(raised.count(), 1);
    QCOMPARE(raised.first().first().toByteArray(), received);
}

void OwnershipTest::killedOwnerBlocksNothing_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("window") << QStringList();
    QTest::newRow("keeper") << QStringList{"--background"};
}

void OwnershipTest::killedOwnerBlocksNothing() {
    QFETCH(QStringList, arguments);
    bool keeper = !arguments.isEmpty();
    QString role = keeper ? "keeper" : "window";
    auto killed = start(arguments);
    QTRY_VERIFY_WITH_TIMEOUT(socketOf(role) != 0, 20000);
    // A window follows the camera's changes by a watch of its own.
    if (!keeper) QTRY_VERIFY_WITH_TIMEOUT(!watchesOfThisCamera().isEmpty(), 20000);
    killed->process->kill();  // no chance to clean up: lock and socket stay behind
    QVERIFY(killed->process->waitForFinished());
    qint64 stale = socketOf(role);
    QVERIFY(stale != 0);
    // Nothing it started outlives it.
    QTRY_COMPARE_WITH_TIMEOUT(watchesOfThisCamera(), QStringList(), 5000);

    auto next = start(arguments);
    // It listens in the place of the dead one.
    QTRY_VERIFY_WITH_TIMEOUT(socketOf(role) != stale && socketOf(role) != 0, 20000);
    // The next holds the role: a third is turned away by it.
    auto third = start(arguments);
    QVERIFY(third->process->waitForFinished(20000));
    QCOMPARE(third->process->exitCode(), 0);
    if (keeper)
        QVERIFY(third->says("The keeper is already running"));
    else
        QTRY_VERIFY_WITH_TIMEOUT(next->says("Another launch asked for the window"), 10000);
    QCOMPARE(next->process->state(), QProcess::Running);
}

void OwnershipTest::sessionEndQuitsAsQuitDoes_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("signal");
    for (auto [name, signal] :
         {std::pair{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}}) {
        QTest::addRow("window, %s", name) << QStringList() << signal;
        QTest::addRow("keeper, %s", name) << QStringList{"--background"} << signal;
    }
}

// A session that ends signals its programs: the window saves what Quit saves
// (its geometry, which a fresh home does not have yet) and both end well.
void OwnershipTest::sessionEndQuitsAsQuitDoes() {
    QFETCH(QStringList, arguments);
    QFETCH(int, signal);
    bool keeper = !arguments.isEmpty();
    auto app = start(arguments);
    QTRY_VERIFY_WITH_TIMEOUT(socketOf(keeper ? "keeper" : "window") != 0, 20000);
    QCOMPARE(::kill(app->process->processId(), signal), 0);
    QVERIFY(app->process->waitForFinished(20000));
    QCOMPARE(app->process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(app->process->exitCode(), 0);
    if (keeper) {
        QVERIFY2(app->says("The keeper ends"), app->output.constData());
        return;
    }
    QFile conf(home_->filePath("config/Pellworth/Vuxa Control.conf"));
    QVERIFY(conf.open(QIODevice::ReadOnly));
    QVERIFY2(conf.readAll().contains("windowGeometry="), app->output.constData());
}

void OwnershipTest::keeperStepsAsideWhileAWindowRuns() {
    auto keeper = start({"--background"});
    QTRY_VERIFY_WITH_TIMEOUT(keeper->says("The keeper is running"), 20000);
    auto window = start({});
    QTRY_VERIFY_WITH_TIMEOUT(keeper->says("A window is open: the keeper steps aside"), 20000);
    // However the window ends, the keeper takes over.
    window->process->kill();
    QVERIFY(window->process->waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(keeper->says("No window is open: the keeper takes over"), 20000);
    keeper->process->terminate();
    QVERIFY(keeper->process->waitForFinished(10000));
    QCOMPARE(keeper->process->exitStatus(), QProcess::NormalExit);
    QVERIFY(keeper->says("The keeper ends"));
}

// On the simulated camera (a demonstration's, its folders removed after
// it) the keeper the window started does not outlive the window.
void OwnershipTest::theSimulatedCamerasKeeperEndsWithItsWindow() {
    auto keeper = start({"--background"});
    QTRY_VERIFY_WITH_TIMEOUT(keeper->says("The keeper is running"), 20000);
    auto window = start({});
    QTRY_VERIFY_WITH_TIMEOUT(keeper->says("A window is open: the keeper steps aside"), 20000);
    window->process->terminate();  // a quit, as the session's end asks it
    QVERIFY(window->process->waitForFinished(20000));
    QVERIFY(keeper->process->waitForFinished(20000));
    QVERIFY2(keeper->says("The keeper ends"), keeper->output.constData());
    QVERIFY(!keeper->output.contains("the keeper takes over"));
}

// A keeper runs all session long: once its package is removed it ends at
// its next wake, while one whose program an upgrade replaced goes on.
void OwnershipTest::aKeeperWhoseProgramWasRemovedEndsAtItsNextWake() {
    for (bool removed : {false, true}) {
        QString program = home_->filePath("vuxa-keeper");
        QFile::remove(program);
        QVERIFY(QFile::copy(KEEPER_EXECUTABLE, program));
        auto keeper = start({}, {}, {}, program);
        QTRY_VERIFY_WITH_TIMEOUT(keeper->says("The keeper is running"), 20000);
        // Its first look made the camera's state file; nothing else wakes it.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_->filePath("camera.json")), 20000);
        QTest::qWait(500);
        QVERIFY(QFile::remove(program));
        if (!removed) QVERIFY(QFile::copy(KEEPER_EXECUTABLE, program));  // the new version
        // A wake: the simulated camera unplugged (and back, for the next round).
        setConnected(false);
        auto plugBack = qScopeGuard([this] { setConnected(true); });
        if (removed) {
            QVERIFY(keeper->process->waitForFinished(20000));
            QVERIFY2(keeper->says("The keeper's program was removed: the keeper ends"),
                     keeper->output.constData());
            QCOMPARE(keeper->process->exitCode(), 0);
        } else {
            QTest::qWait(2000);
            QVERIFY2(keeper->process->state() == QProcess::Running,
                     (keeper->output + keeper->process->readAll()).constData());
        }
    }
}

QString OwnershipTest::ownersFolder() {
    auto keeper = start({"--background"});
    if (!QTest::qWaitFor([&] { return keeper->says("The keeper is running"); }, 20000)) return {};
    keeper.reset();
    QFileInfoList folders = QDir(home_->filePath("run")).entryInfoList({"vuxa-control-*"});
    return folders.size() == 1 ? folders.first().filePath() : QString();
}

// Silent callers, more than the keeper has descriptors for: each is dropped
// in time, and a window started after them still reaches the keeper.
void OwnershipTest::silentCallersNeverShutTheKeeperOut() {
    auto keeper = start({"--background"}, {"prlimit", "--nofile=64:64"});
    QTRY_VERIFY_WITH_TIMEOUT(keeper->says("The keeper is running"), 20000);
    QString socket;
    for (const QFileInfo& folder : QDir(home_->filePath("run")).entryInfoList({"vuxa-control-*"}))
        socket = folder.filePath() + "/keeper";
    QVERIFY(!socket.isEmpty());
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < 100; i++) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(socket);
        silent.back()->waitForConnected(1000);
    }
    QTest::qWait(3000);  // past the time a caller has to say who it is
    auto window = start({});
    QTRY_VERIFY_WITH_TIMEOUT(keeper->says("A window is open: the keeper steps aside"), 20000);
    QVERIFY(socketOf("keeper") != 0);
}

// Something of the user's listening where the window's socket goes, without
// the window's lock, is no window: the keeper stays in charge.
void OwnershipTest::onlyALockHolderIsAPeer() {
    QString folder = ownersFolder();
    QVERIFY(!folder.isEmpty());
    QLocalServer impostor;
    QVERIFY(impostor.listen(folder + "/window"));
    auto keeper = start({"--background"});
    QTRY_VERIFY_WITH_TIMEOUT(keeper->says("The keeper is running"), 20000);
    QTest::qWait(1000);
    QVERIFY2(!keeper->says("steps aside"), keeper->output.constData());
}

void OwnershipTest::somethingInTheSocketsPlaceIsNamed() {
    QString folder = ownersFolder();
    QVERIFY(!folder.isEmpty());
    QFile::remove(folder + "/keeper");
    QVERIFY(QDir().mkpath(folder + "/keeper"));
    auto keeper = start({"--background"});
    QVERIFY(keeper->process->waitForFinished(20000));
    QCOMPARE(keeper->process->exitCode(), 1);
    QVERIFY2(keeper->says("/keeper is in the way: it is not a socket; remove it"),
             keeper->output.constData());
}

// Another copy of the app, with settings of its own, looking after the same
// camera: the keeper of one steps aside for the window of the other, and a
// second keeper does not start beside the first.
void OwnershipTest::oneOwnerWhateverTheSettingsFile() {
    auto keeper = start({"--background"});
    QTRY_VERIFY_WITH_TIMEOUT(keeper->says("The keeper is running"), 20000);
    QString other = home_->filePath("other-config");
    auto second = start({"--background"}, {}, other);
    QVERIFY(second->process->waitForFinished(20000));
    QVERIFY2(second->says("The keeper is already running"), second->output.constData());
    auto window = start({}, {}, other);
    QTRY_VERIFY_WITH_TIMEOUT(keeper->says("A window is open: the keeper steps aside"), 20000);
}

QTEST_GUILESS_MAIN(OwnershipTest)
#include "ownership_test.moc"
