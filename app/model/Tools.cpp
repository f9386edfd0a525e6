/*
 * Settles where the tool, the preset script and the presets folder are. For each of the three, an
 * environment variable that is set wins. Otherwise the two programs are looked for with the
 * application, and the presets folder depends on whether the home folder holds "Vuxa Shortcuts".
 * The QCoreApplication must exist first, since the application's own folder comes from it.
 */
#include "Tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

static bool isSet(const char* name) {
    return qEnvironmentVariableIsSet(name);
}

Tools Tools::resolve() {
    QString home = QDir::homePath();
    QString presets;
    bool keypad = QFileInfo::exists(home + QStringLiteral("/Vuxa Shortcuts"));
    if (keypad)
        presets = home + QStringLiteral("/Vuxa Shortcuts/camera-presets");
    else
        presets = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                  QStringLiteral("/Vuxa Control/Presets");

    // Inside the bundle the executables sit in Contents/MacOS and the
    // resources in Contents/Resources.
    QString exeDir = QCoreApplication::applicationDirPath();
    // "/X.app/Contents/MacOS" becomes "/X.app/Contents/Resources"; outside a bundle the script is
    // looked for beside the executable.
    QString resourceDir = exeDir.endsWith(QStringLiteral("/Contents/MacOS"))
                              ? QDir::cleanPath(exeDir + QStringLiteral("/../Resources"))
                              : exeDir;

    Tools tools;
    // A variable that is set but empty still counts as set, here and for the script, and gives an
    // empty path.
    if (isSet("VUXA_VUXACTL"))
        tools.vuxactl = qEnvironmentVariable("VUXA_VUXACTL");
    else if (QFileInfo bundled(exeDir + QStringLiteral("/vuxactl")); bundled.isFile())
        tools.vuxactl = bundled.filePath();
    else
        tools.vuxactl = home + QStringLiteral("/.local/bin/vuxactl");

    if (isSet("VUXA_SCRIPT"))
        tools.script = qEnvironmentVariable("VUXA_SCRIPT");
    else if (QFileInfo bundled(resourceDir + QStringLiteral("/camera-presets.sh"));
             bundled.isFile())
        tools.script = bundled.filePath();

    // Relative to the current directory; empty is the current directory itself.
    tools.presets = isSet("VUXA_PRESETS")
                        ? QDir::current().absoluteFilePath(qEnvironmentVariable("VUXA_PRESETS"))
                        : presets;
    // Presets redirected by the variable turn this off even when the folder exists.
    tools.keypad = keypad && !isSet("VUXA_PRESETS");
    return tools;
}
