// Shot presets: files NAME.env in the presets directory, written by the
// preset script, read here.
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Presets.h"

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

// Reads an open preset file, and closes it: a regular file of at most the
// cap, else nothing.
static QByteArray readOpenPreset(int fd) {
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

static qint64 nanoseconds(const timespec& t) {
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

QList<Preset> readPresets(const QString& directory, PresetCache* cache) {
    PresetCache fresh;
    QByteArray path = QFile::encodeName(directory);
    // Taken before the listing: a change made during it shows next time.
    struct stat folder;
    if (::stat(path.constData(), &folder) == 0)
        fresh.folder = PresetCache::Folder{
            folder.st_dev, folder.st_ino, nanoseconds(folder.st_mtim), nanoseconds(folder.st_ctim)};
    if (cache && fresh.folder && cache->folder == fresh.folder && cache->quickReadings < 9) {
        cache->quickReadings++;
        return cache->presets;
    }
    DIR* dir = ::opendir(path.constData());
    if (!dir) {
        if (cache) *cache = std::move(fresh);
        return {};
    }
    // Hidden entries too, as a plain directory listing gives them. Names are
    // taken as the folder holds them, UTF-8 or not.
    bool unchanged = cache != nullptr;
    while (const dirent* d = ::readdir(dir)) {
        QByteArray entry(d->d_name);
        qsizetype dot = entry.lastIndexOf('.');
        if (dot <= 0 || entry.size() - dot != 4 || !entry.endsWith(".env")) continue;
        struct stat st;
        PresetCache::Entry file{};
        bool found = ::fstatat(::dirfd(dir), d->d_name, &st, 0) == 0;
        if (found)
            file = {st.st_dev, st.st_ino, static_cast<qint64>(st.st_size), nanoseconds(st.st_mtim),
                    std::nullopt};
        auto known = cache ? cache->files.constFind(entry) : fresh.files.constEnd();
        if (found && cache && known != cache->files.constEnd() && known->device == file.device &&
            known->inode == file.inode && known->size == file.size &&
            known->modified == file.modified) {
            file.lens = known->lens;
        } else {
            unchanged = false;
            // Other programs write to this folder: only a regular file is
            // opened (a FIFO must not block the window, a device or a huge
            // file must not fill its memory), and checked again once open.
            if (found && S_ISREG(st.st_mode) && st.st_size <= MAX_PRESET_BYTES) {
                int fd = ::openat(::dirfd(dir), d->d_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) file.lens = presetLens(readOpenPreset(fd));
            }
        }
        fresh.files.insert(entry, file);
    }
    ::closedir(dir);
    if (unchanged && fresh.files.size() == cache->files.size()) {
        cache->folder = fresh.folder;
        cache->quickReadings = 0;
        return cache->presets;
    }

    QList<Preset> presets;
    presets.reserve(fresh.files.size());
    for (auto it = fresh.files.constBegin(); it != fresh.files.constEnd(); ++it) {
        QByteArray stem = it.key().chopped(4);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString name = utf8(stem);
        presets.append({name, it->lens, utf8.hasError() ? stem : QByteArray()});
    }
    // The C locale's collator ignores numeric mode; English orders as the
    // file manager would. Keys are made once: a folder of thousands sorts
    // in milliseconds.
    QLocale locale;
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(presets.size());
    for (qsizetype i = 0; i < presets.size(); ++i)
        keys.emplace_back(collator.sortKey(presets[i].name), i);
    // Equal names (a case-only difference) in the order of their bytes.
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : presets[a.second].fileName() < presets[b.second].fileName();
    });
    QList<Preset> sorted;
    sorted.reserve(presets.size());
    for (const auto& key : keys) sorted.append(std::move(presets[key.second]));
    if (cache) {
        fresh.presets = sorted;
        *cache = std::move(fresh);
    }
    return sorted;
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
