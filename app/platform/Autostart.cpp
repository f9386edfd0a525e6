#include "Autostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace Autostart {

QString entryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/vuxa-control-keeper.desktop");
}

bool enabled() {
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Small, and ours; a desktop's startup settings switch it off with one
    // of these two keys.
    for (const QByteArray& raw : file.read(64 * 1024).split('\n')) {
        QByteArray line = raw.trimmed();
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") return false;
    }
    return true;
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
            if (why) *why = QStringLiteral("the app's path holds a control character");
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
                       "Icon=vuxa-control\n"
                       "Terminal=false\n"
                       "NoDisplay=true\n"
                       "X-GNOME-Autostart-enabled=true\n")
                       .arg(execArgument(program));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        if (why) *why = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

}  // namespace Autostart
