// Inside a bundle the tool and the script are found beside the executable:
// this test program is built into Contents/MacOS of a bundle of its own.
#include <QtTest>

#include "Runner.h"

class BundleTest : public QObject {
    Q_OBJECT
  private slots:
    void findsTheBundledToolAndScript() {
        for (const char* name : {"VUXA_VUXACTL", "VUXA_SCRIPT", "VUXA_PRESETS"}) qunsetenv(name);
        QDir macos(QCoreApplication::applicationDirPath());
        QVERIFY(macos.absolutePath().endsWith("/Contents/MacOS"));
        Tools tools = Tools::resolve();
        QCOMPARE(tools.vuxactl, macos.filePath("vuxactl"));
        QCOMPARE(QFileInfo(tools.script).canonicalFilePath(),
                 QFileInfo(macos.filePath("../Resources/camera-presets.sh")).canonicalFilePath());

        // And the bundled tool runs.
        Runner runner(tools);
        std::optional<Runner::Output> result;
        runner.run(Tool::vuxactl, {"help"}, this, [&](const Runner::Output& o) { result = o; });
        QTRY_VERIFY(result.has_value());
        QVERIFY(result->ok);
        QVERIFY(result->out.startsWith("usage: vuxactl"));
    }
};

QTEST_GUILESS_MAIN(BundleTest)
#include "bundle_test.moc"
