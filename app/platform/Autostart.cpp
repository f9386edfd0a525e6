#include "Autostart.h"

#include "OutsideFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <optional>

namespace Autostart {

QString entryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/vuxa-control-keeper.desktop");
}

// A key file's boolean as GLib and KDE read one.
static std::optional<bool> boolean(const QByteArray& value) {
    if (value == "true" || value == "1") return true;
    if (value == "false" || value == "0") return false;
    return std::nullopt;
}

bool enabled() {
    QFile file(entryPath());
    if (!platform::openRegular(file)) return false;
    // Read as the desktops read it: keys of the [Desktop Entry] group, with
    // blanks around "=", a desktop's own startup settings switching it off
    // with either key, the last of a key winning.
    bool hidden = false, autostart = true, inEntry = false;
    for (const QByteArray& raw : file.read(64 * 1024).split('\n')) {
        QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        int equals = line.indexOf('=');
        if (!inEntry || equals < 0) continue;
        QByteArray key = line.left(equals).trimmed(), value = line.mid(equals + 1).trimmed();
        if (key == "Hidden") hidden = boolean(value).value_or(hidden);
        if (key == "X-GNOME-Autostart-enabled") autostart = boolean(value).value_or(autostart);
    }
    return !hidden && autostart;
}

// A path as a desktop entry's string value: backslashes doubled, a leading
// blank kept (control characters never reach here).
static QString stringValue(const QString& text) {
    QString value = text;
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    if (value.startsWith(QLatin1Char(' '))) value.replace(0, 1, QStringLiteral("\\s"));
    return value;
}

QString execArgument(const QString& text) {
    // Quoted as the Exec key wants, then escaped as every string value is.
    QString quoted;
    for (QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return quoted;
}

bool setEnabled(bool on, const QString& program, QString* why) {
    QString path = entryPath();
    if (!on) {
        QFile file(path);
        if (!file.exists() || file.remove()) return true;
        if (why) *why = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    for (QChar c : program)
        if (c.category() == QChar::Other_Control) {
            if (why)
                *why = QCoreApplication::translate("Autostart",
                                                   "the app's path holds a control character");
            return false;
        }
    // Written as "%%", the path would be looked for as such when the session
    // reads the entry, and the keeper would never start.
    if (program.contains(QLatin1Char('%'))) {
        if (why)
            *why = QCoreApplication::translate(
                "Autostart",
                "the app's path holds \u201c%\u201d, which login cannot start "
                "a program from; move the app to a folder without it");
        return false;
    }
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    QString text = QStringLiteral(
                       "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Vuxa Control Keeper\n"
                       "Comment=Gives the Vuxa camera its kept settings back when it returns\n"
                       "Exec=%1 --background\n"
                       // Desktops skip the entry once the program is gone
                       // (the package purged, the bundle moved).
                       "TryExec=%2\n"
                       "Icon=vuxa-control\n"
                       "Terminal=false\n"
                       "NoDisplay=true\n"
                       "X-GNOME-Autostart-enabled=true\n")
                       .arg(execArgument(program), stringValue(program));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        if (why) *why = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

}  // namespace Autostart
