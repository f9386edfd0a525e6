// Shot presets: files NAME.env in the presets directory, written by the
// preset script, listed and deleted here.
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Camera.h"

constexpr qint64 MAX_PRESET_BYTES = 64 * 1024;

std::optional<qint64> presetLens(const QByteArray& contents) {
    // Text that is not UTF-8, or holds a NUL byte, counts as empty: the
    // preset script reads it the same way.
    if (contents.contains('\0')) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(contents);
    if (utf8.hasError()) return std::nullopt;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("LENS="))) continue;
        static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
        QString rest = line.mid(5);
        if (!integer.match(rest).hasMatch()) return std::nullopt;
        bool ok = false;
        qint64 lens = rest.toLongLong(&ok);
        return ok ? std::optional(lens) : std::nullopt;  // too large: none
    }
    return std::nullopt;
}

QByteArray readPresetFile(const QString& path) {
    // Other programs write to this folder: a FIFO must not block the window,
    // and a link to a device or a huge file must not fill its memory.
    int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray contents;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= MAX_PRESET_BYTES) {
        char block[4096];
        for (;;) {
            ssize_t n = ::read(fd, block, sizeof block);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            contents.append(block, n);
            if (contents.size() > MAX_PRESET_BYTES) {  // grown past the cap since the check
                contents.clear();
                break;
            }
        }
    }
    ::close(fd);
    return contents;
}

QList<Preset> readPresets(const QString& directory) {
    QDir dir(directory);
    // Hidden entries too, as a plain directory listing gives them.
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QList<Preset> presets;
    for (const QString& entry : entries) {
        qsizetype dot = entry.lastIndexOf(QLatin1Char('.'));
        if (dot <= 0 || entry.mid(dot + 1) != QLatin1String("env")) continue;
        presets.append({entry.left(dot), presetLens(readPresetFile(dir.filePath(entry)))});
    }
    // The C locale's collator ignores numeric mode; English orders as the
    // file manager would.
    QLocale locale;
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(presets.begin(), presets.end(), [&](const Preset& a, const Preset& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return presets;
}

std::optional<QString> presetName(const QString& entered) {
    qsizetype start = 0, end = entered.size();
    // Spaces of every width and tabs; line breaks stay.
    auto blank = [](QChar c) {
        return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
    };
    while (start < end && blank(entered[start])) start++;
    while (end > start && blank(entered[end - 1])) end--;
    QString name = entered.mid(start, end - start).replace(QLatin1Char('/'), QLatin1Char('-'));
    if (name.isEmpty()) return std::nullopt;
    return name;
}

void Camera::loadPresets() {
    presets_ = readPresets(runner_.tools().presets);
    emit presetsChanged();
}

void Camera::apply(const Preset& preset) {
    // "mf" only when autofocus is known to be off.
    QString focus = boolean(QStringLiteral("focus-auto")) == false ? QStringLiteral("mf")
                                                                   : QStringLiteral("af");
    send(QStringLiteral("script:apply"), Tool::script,
         {QStringLiteral("apply"), preset.name, focus});
}

void Camera::deletePreset(const Preset& preset) {
    QFile::remove(QDir(runner_.tools().presets).filePath(preset.name + QStringLiteral(".env")));
    loadPresets();
}

void Camera::savePreset(const QString& entered) {
    if (std::optional<QString> name = presetName(entered))
        send(QStringLiteral("script:save"), Tool::script, {QStringLiteral("save"), *name});
}
