/*
 * Takes an update from a zip archive to the installed bundle. Unpacking limits size and paths but
 * proves nothing about who made the content; that comes from checking the signed manifest against
 * an anchor and then every file on disk against the manifest. The final steps, moving the bundle
 * beside the installed one and exchanging the two, only check that they are given a real folder,
 * so verification has to come before them. Calls share no state: each returns false or an empty
 * value on failure, often with a reason in a string.
 */
#include "UpdateBundle.h"

#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <fcntl.h>
#include <sodium.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <QXmlStreamReader>
#include <cerrno>
#include <cstring>
#include <memory>

namespace update {

// Nothing is authenticated while unpacking, so a hostile archive must not be
// able to fill the disk. Build settings; a bundle with its libraries takes a
// fraction of either.
#ifndef VUXA_UPDATE_MAX_BYTES
#define VUXA_UPDATE_MAX_BYTES (400LL << 20)
#endif
#ifndef VUXA_UPDATE_MAX_ENTRIES
#define VUXA_UPDATE_MAX_ENTRIES 10000
#endif
// The defaults come to 419,430,400 bytes and 10,000 entries for one archive.
const Limits Limits::DEFAULT{VUXA_UPDATE_MAX_BYTES, VUXA_UPDATE_MAX_ENTRIES};

// Both paths are relative to the bundle and are compared with relative paths in verifyBundle.
// parseManifest spells out their folder itself, so moving these files means changing it there too.
const char MANIFEST[] = "Contents/_CodeSignature/manifest";
const char SIGNATURE[] = "Contents/_CodeSignature/manifest.minisig";

// ---- keys and signatures

std::optional<Anchor> anchorFromPublicKey(const QString& key, const QString& identifier,
                                          const QString& team) {
    // The key is the last non-comment line; it decodes to "Ed", id, key.
    QString line;
    // A later line replaces an earlier one, so a key file with its comment and a bare base64 line
    // both work.
    for (const QString& l : key.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!l.startsWith(QLatin1String("untrusted comment:"))) line = l.trimmed();
    QByteArray raw =
        QByteArray::fromBase64(line.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The 42 bytes are 2 of algorithm, 8 of key id and 32 of key, or 56 base64 characters.
    // Malformed base64 decodes to nothing and fails the same size test.
    if (raw.size() != 42 || !raw.startsWith("Ed")) return std::nullopt;
    return Anchor{raw.mid(2, 8), raw.mid(10, 32), identifier, team};
}

// Two checks with the same key must pass: the first ties the signature to the message, the second
// ties the comment to that signature. A verified comment may be empty, which still differs from
// nullopt.
std::optional<QByteArray> minisignTrustedComment(const QByteArray& message,
                                                 const QByteArray& signature,
                                                 const Anchor& anchor) {
    // sodium_init returns 1 when the library is already set up, so calling it every time is fine.
    // The key's length is checked here because the verify call takes a bare pointer and reads a
    // fixed number of bytes.
    if (sodium_init() < 0 || anchor.publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return std::nullopt;
    QList<QByteArray> lines = signature.split('\n');
    // Four lines are needed, in this order: untrusted comment, signature, trusted comment, global
    // signature. Further lines are ignored.
    if (lines.size() < 4 || !lines[0].startsWith("untrusted comment:") ||
        !lines[2].startsWith("trusted comment: "))
        return std::nullopt;
    QByteArray sig =
        QByteArray::fromBase64(lines[1].trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    QByteArray global =
        QByteArray::fromBase64(lines[3].trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    // The first blob is 2 bytes of algorithm, 8 of key id and 64 of signature, 74 in all; the
    // global one is the bare 64 bytes. A signature naming another key id is turned away before any
    // verification.
    if (sig.size() != 74 || global.size() != crypto_sign_BYTES || sig.mid(2, 8) != anchor.keyId)
        return std::nullopt;
    QByteArray algorithm = sig.left(2), signed_;
    if (algorithm == "Ed") {
        signed_ = message;
    } else if (algorithm == "ED") {  // the message's BLAKE2b-512, as minisign signs by default
        // The output length passed to the hash selects the 512-bit variant, so the buffer must
        // have its 64 bytes before the call.
        signed_.resize(crypto_generichash_BYTES_MAX);
        crypto_generichash(reinterpret_cast<unsigned char*>(signed_.data()), signed_.size(),
                           reinterpret_cast<const unsigned char*>(message.constData()),
                           static_cast<unsigned long long>(message.size()), nullptr, 0);
    } else {
        return std::nullopt;
    }
    auto pk = reinterpret_cast<const unsigned char*>(anchor.publicKey.constData());
    QByteArray detached = sig.mid(10);
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(detached.constData()),
                                    reinterpret_cast<const unsigned char*>(signed_.constData()),
                                    static_cast<unsigned long long>(signed_.size()), pk) != 0)
        return std::nullopt;
    // The trusted comment is signed too, together with the signature.
    QByteArray comment = lines[2].mid(17).trimmed();
    // The 17 characters of "trusted comment: " are not part of what was signed. Without this
    // second check a comment could be exchanged while the message's own signature still held.
    QByteArray trusted = detached + comment;
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global.constData()),
                                    reinterpret_cast<const unsigned char*>(trusted.constData()),
                                    static_cast<unsigned long long>(trusted.size()), pk) != 0)
        return std::nullopt;
    return comment;
}

bool minisignVerifies(const QByteArray& message, const QByteArray& signature,
                      const Anchor& anchor) {
    return minisignTrustedComment(message, signature, anchor).has_value();
}

// ---- unpacking

// A relative path with no empty, "." or ".." component.
static bool confined(const QString& path) {
    // Splitting is done at "/" alone, so a name like "a\..\b" would count as a single component;
    // backslashes are therefore refused outright.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')))
        return false;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        // Even "a/../b", which would end up inside, is refused.
        if (part == QLatin1String("..")) return false;
    }
    return true;
}

// Whether a link at `path` (relative to the top) pointing to `target` stays inside.
static bool linkStaysInside(const QString& path, const QString& target) {
    if (target.isEmpty() || target.startsWith(QLatin1Char('/'))) return false;
    // Walks the target from the link's own folder. For "a/b/link" to "../x" the folders go from a,
    // b to a, then a, x, and the link is accepted.
    QStringList where = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    where.removeLast();
    for (const QString& part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            // The test is made at each step, not on the end result: "a/link" to "../../top/x"
            // fails at the second "..", even if top were the name of the folder being unpacked
            // into.
            if (where.isEmpty()) return false;
            where.removeLast();
        } else {
            where << part;
        }
    }
    return true;
}

// Far past any real bundle's layout, and well inside what the system (and
// a cleanup) can still walk.
constexpr int MAX_DEPTH = 32;
// Both limits apply to the name inside the archive, before the destination is put in front. A name
// with 31 slashes passes, one with 32 is refused.
constexpr int MAX_PATH_BYTES = 1024;

// Each entry is checked completely before its header is written to disk. A failure leaves whatever
// was already written in the directory, so clearing it is up to the caller.
bool unpack(const QString& archivePath, const QString& directory, QString* error,
            const Limits& limits) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // The owning pointers free both archive handles on each of the early returns below.
    std::unique_ptr<archive, decltype(&archive_read_free)> in(archive_read_new(),
                                                              archive_read_free);
    std::unique_ptr<archive, decltype(&archive_write_free)> out(archive_write_disk_new(),
                                                                archive_write_free);
    archive_read_support_format_zip(in.get());
    // Names are checked above and then placed under the folder's real path,
    // so libarchive's own guards see absolute paths: no absolute-path flag.
    archive_write_disk_set_options(
        out.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                       ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_NO_OVERWRITE);
    if (archive_read_open_filename(in.get(), QFile::encodeName(archivePath).constData(), 1 << 16) !=
        ARCHIVE_OK)
        return fail(QString::fromUtf8(archive_error_string(in.get())));
    // The symlink guard looks at the components of the path it is given, so a link in the
    // destination's own path would be refused; resolving it first avoids that. A missing folder
    // resolves to an empty string.
    QString real = QFileInfo(directory).canonicalFilePath();
    if (real.isEmpty()) return fail(QStringLiteral("no folder ") + directory);
    QByteArray top = QFile::encodeName(real) + '/';
    qint64 written = 0;
    int entries = 0;
    // Folders count as entries too, also those a path only implies: an
    // archive of deep paths must not spend the disk's inodes unchecked.
    QSet<QString> folders;
    archive_entry* entry = nullptr;
    int rc;
    while ((rc = archive_read_next_header(in.get(), &entry)) == ARCHIVE_OK) {
        // Reaching the limit is allowed: with 10,000, the next count is the one that fails.
        if (++entries > limits.entries) return fail(QStringLiteral("too many entries"));
        // The UTF-8 form is preferred and the raw name is the fallback. A name that cannot be read
        // at all becomes empty, which confined refuses.
        QString name = QString::fromUtf8(archive_entry_pathname_utf8(entry)
                                             ? archive_entry_pathname_utf8(entry)
                                             : archive_entry_pathname(entry));
        if (!confined(name)) return fail(QStringLiteral("entry outside the folder: ") + name);
        if (QFile::encodeName(name).size() > MAX_PATH_BYTES ||
            name.count(QLatin1Char('/')) >= MAX_DEPTH)
            return fail(QStringLiteral("path too deep: ") + name.left(120));
        // Counts each parent folder the first time it is seen. A first entry "a/b/c.txt" adds a
        // and a/b, so it costs three entries; a second file in a/b costs one.
        for (qsizetype slash = name.indexOf(QLatin1Char('/')); slash > 0;
             slash = name.indexOf(QLatin1Char('/'), slash + 1))
            if (!folders.contains(name.left(slash))) {
                folders.insert(name.left(slash));
                if (++entries > limits.entries) return fail(QStringLiteral("too many entries"));
            }
        mode_t type = archive_entry_filetype(entry);
        // A hard link can carry a regular file's type, so the type test below would not catch it.
        if (archive_entry_hardlink(entry)) return fail(QStringLiteral("hard link: ") + name);
        if (type == AE_IFLNK) {
            QString target = QString::fromUtf8(archive_entry_symlink(entry));
            if (!linkStaysInside(name, target))
                return fail(QStringLiteral("link leading outside: ") + name);
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            return fail(QStringLiteral("special file: ") + name);
        }
        // The archive's own modes are not signed: a release re-zipped with
        // 0700 or 0600 would install and break the app for other users.
        if (type == AE_IFREG) {
            // A declared size is refused before anything of the file is written. It is only a
            // first test, since an archive may leave the size out; the running total below counts
            // the real bytes.
            if (archive_entry_size_is_set(entry) &&
                archive_entry_size(entry) > limits.bytes - written)
                return fail(QStringLiteral("the archive unpacks too large"));
            // Only the owner's execute bit survives: 0700 becomes 0755 and 0600 becomes 0644, and
            // set-user-id bits are dropped. verifyBundle later compares this same bit with the
            // manifest.
            archive_entry_set_perm(entry, (archive_entry_perm(entry) & 0100) ? 0755 : 0644);
        } else if (type == AE_IFDIR) {
            archive_entry_set_perm(entry, 0755);
        }
        // The name is replaced only after all checks, which work on the relative form.
        archive_entry_set_pathname(entry, (top + QFile::encodeName(name)).constData());
        if (archive_write_header(out.get(), entry) != ARCHIVE_OK)
            return fail(QString::fromUtf8(archive_error_string(out.get())));
        const void* block;
        size_t size;
        la_int64_t offset;
        int r;
        while ((r = archive_read_data_block(in.get(), &block, &size, &offset)) == ARCHIVE_OK) {
            // Counted before the write, so the block that would pass the limit never reaches the
            // disk.
            written += static_cast<qint64>(size);
            if (written > limits.bytes)
                return fail(QStringLiteral("the archive unpacks too large"));
            if (archive_write_data_block(out.get(), block, size, offset) != ARCHIVE_OK)
                return fail(QString::fromUtf8(archive_error_string(out.get())));
        }
        // The loop stops at anything but ARCHIVE_OK, so a mere warning also counts as failure;
        // only a proper end of data goes on.
        if (r != ARCHIVE_EOF) return fail(QString::fromUtf8(archive_error_string(in.get())));
        if (archive_write_finish_entry(out.get()) != ARCHIVE_OK)
            return fail(QString::fromUtf8(archive_error_string(out.get())));
    }
    if (rc != ARCHIVE_EOF) return fail(QString::fromUtf8(archive_error_string(in.get())));
    if (entries == 0) return fail(QStringLiteral("empty archive"));
    // Closing lets libarchive apply folder modes it has put off, so it has to come before the
    // chmod pass below.
    if (archive_write_close(out.get()) != ARCHIVE_OK)
        return fail(QString::fromUtf8(archive_error_string(out.get())));
    // Folders the archive only implied were made under the user's umask.
    QDirIterator dirs(real, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (dirs.hasNext())
        if (::chmod(QFile::encodeName(dirs.next()).constData(), 0755) != 0)
            return fail(QString::fromLocal8Bit(strerror(errno)));
    return true;
}

// ---- the signed manifest

bool realDirectory(const QString& path) {
    struct stat st;
    // lstat does not follow a link at the end of the path, so a link to a folder gives false, as
    // does a missing path.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Returns the first match in directory order, which is unspecified, or an empty string. It looks
// at the name alone; whether it is a real folder is left to verifyBundle.
QString findBundle(const QString& work) {
    DIR* dir = ::opendir(QFile::encodeName(work).constData());
    if (!dir) return {};
    QString found;
    while (dirent* entry = ::readdir(dir)) {
        QString name = QFile::decodeName(entry->d_name);
        qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // With "Some.app" the dot is at 4 and matches; a bare ".app" has it at 0 and does not.
        if (dot > 0 && name.mid(dot + 1) == QLatin1String("app")) {
            found = work + QLatin1Char('/') + name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// Expects three exact header lines in fixed order, then only file lines; one bad line rejects the
// whole manifest. The signature is not checked here, so callers verify the bytes first.
std::optional<Manifest> parseManifest(const QByteArray& manifest, const Anchor& anchor,
                                      QString* why) {
    auto fail = [&](const QString& reason) {
        if (why) *why = reason;
        return std::nullopt;
    };
    QStringList lines = QString::fromUtf8(manifest).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() < 3 || lines[0] != QLatin1String("vuxa-manifest 1"))
        return fail(QStringLiteral("not a manifest"));
    if (lines[1] != QLatin1String("identifier ") + anchor.identifier)
        return fail(QStringLiteral("another identifier"));
    if (lines[2] != QLatin1String("team ") + anchor.team)
        return fail(QStringLiteral("another team"));
    static const QRegularExpression fileLine(QStringLiteral("^file ([0-9a-f]{64}) ([x-]) (.+)$"));
    Manifest out;
    // The manifest and its signature are not listed in the manifest, so no file line need imply
    // their folder.
    out.folders.insert(QStringLiteral("Contents/_CodeSignature"));
    for (qsizetype i = 3; i < lines.size(); i++) {
        QRegularExpressionMatch m = fileLine.match(lines[i]);
        if (!m.hasMatch() || !confined(m.captured(3)))
            return fail(QStringLiteral("bad manifest line"));
        out.files.insert(m.captured(3),
                         {m.captured(1).toLatin1(), m.captured(2) == QLatin1String("x")});
        // "Contents/MacOS/tool" adds Contents/MacOS and Contents, then stops at ".". An absolute
        // path would stay at "/" and never end the loop, so confined must have refused it before.
        for (QString dir = QFileInfo(m.captured(3)).path(); dir != QLatin1String(".");
             dir = QFileInfo(dir).path())
            out.folders.insert(dir);
    }
    return out;
}

// Reads the file through the device rather than into memory whole. On failure the result is empty,
// which can never equal a manifest's 64 digits, so verifyBundle then reports a changed file.
QByteArray fileSha256(const QString& path, QString* error) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        if (error) *error = file.errorString();
        return {};
    }
    return hash.result().toHex();
}

// Works in both directions: everything on disk must be in the manifest, and everything in the
// manifest must be on disk.
bool verifyBundle(const QString& bundle, const Anchor& anchor, QString* why) {
    auto fail = [&](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    // What is verified must be what gets moved into place: a link would be
    // followed here and then moved itself.
    if (!realDirectory(bundle)) return fail(QStringLiteral("not a folder"));
    QDir root(bundle);
    QFile manifestFile(root.filePath(QLatin1String(MANIFEST)));
    QFile signatureFile(root.filePath(QLatin1String(SIGNATURE)));
    if (!manifestFile.open(QIODevice::ReadOnly) || !signatureFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("not signed"));
    // Read once, so the bytes that are parsed are the same ones the signature was checked on.
    QByteArray manifest = manifestFile.readAll();
    if (!minisignVerifies(manifest, signatureFile.readAll(), anchor))
        return fail(QStringLiteral("the signature does not verify"));

    QString reason;
    std::optional<Manifest> parsed = parseManifest(manifest, anchor, &reason);
    if (!parsed) return fail(reason);
    const QHash<QString, Listed>& listed = parsed->files;
    const QSet<QString>& folders = parsed->folders;

    // Everything present must be listed; links and special files never are.
    QSet<QString> seen;
    // Hidden and System make the iterator also report dot files, broken links, sockets and
    // devices, which would otherwise go unnoticed. It does not descend into linked folders.
    QDirIterator it(bundle, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString path = it.next();
        QString rel = root.relativeFilePath(path);
        QFileInfo info = it.fileInfo();
        // Comes first because isDir and isFile look through a link at its target.
        if (info.isSymLink()) return fail(QStringLiteral("unlisted link: ") + rel);
        if (info.isDir()) {
            if (!folders.contains(rel)) return fail(QStringLiteral("unlisted folder: ") + rel);
            continue;
        }
        if (!info.isFile()) return fail(QStringLiteral("special file: ") + rel);
        // These two cannot be listed: the manifest would have to hold its own hash, and the
        // signature is made after it.
        if (rel == QLatin1String(MANIFEST) || rel == QLatin1String(SIGNATURE)) continue;
        auto entry = listed.constFind(rel);
        if (entry == listed.constEnd()) return fail(QStringLiteral("unlisted file: ") + rel);
        if (fileSha256(path) != entry->sha256) return fail(QStringLiteral("changed file: ") + rel);
        bool executable = info.permissions() & QFileDevice::ExeOwner;
        if (executable != entry->executable) return fail(QStringLiteral("changed mode: ") + rel);
        seen.insert(rel);
    }
    // Only listed files get into seen, so equal counts mean that none is missing.
    if (seen.size() != listed.size()) return fail(QStringLiteral("a listed file is missing"));
    return true;
}

// ---- Info.plist

QHash<QString, QString> infoStrings(const QString& plist) {
    QHash<QString, QString> values;
    QFile file(plist);
    if (!file.open(QIODevice::ReadOnly)) return values;
    QXmlStreamReader xml(&file);
    int depth = 0;  // dict nesting: only the top-level dictionary counts
    QString key;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("dict")) {
                depth++;
            } else if (depth == 1 && xml.name() == QLatin1String("key")) {
                key = xml.readElementText();
            } else if (depth == 1 && !key.isEmpty()) {
                if (xml.name() == QLatin1String("string"))
                    values.insert(key, xml.readElementText());
                // Cleared after a value of any other type, so strings inside an array are not
                // taken for the array's key.
                key.clear();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("dict")) {
            depth--;
        }
    }
    if (xml.hasError()) values.clear();
    return values;
}

std::optional<qint64> parseBuild(const QString& text) {
    // The pattern refuses blanks and dotted versions: "42" gives 42, "1.2" gives nothing. A number
    // too long for 64 bits passes the pattern but fails the conversion.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// A missing plist, a missing key and a value that is no whole number all give nullopt.
std::optional<qint64> bundleBuild(const QString& bundle) {
    QHash<QString, QString> info = infoStrings(bundle + QStringLiteral("/Contents/Info.plist"));
    auto it = info.constFind(QStringLiteral("CFBundleVersion"));
    return it == info.constEnd() ? std::nullopt : parseBuild(*it);
}

// ---- replacing the installed bundle

static bool copyTree(const QString& from, const QString& to, QString* error) {
    // Copies a folder by recursion and a file directly, stopping at the first failure and leaving
    // the partial copy to the caller. error must not be null here.
    QFileInfo source(from);
    if (source.isDir()) {
        // mkdir, not mkpath: a folder removed under the copy fails it, never comes back empty.
        if (!QDir().mkdir(to)) {
            *error = QStringLiteral("Couldn't create ") + to + QStringLiteral(": ") +
                     QString::fromLocal8Bit(strerror(errno));
            return false;
        }
        for (const QString& name :
             QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            if (!copyTree(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name, error))
                return false;
        return true;
    }
    QFile file(from);
    if (!file.copy(to)) {
        *error = file.errorString();
        return false;
    }
    return QFile::setPermissions(to, source.permissions());
}

// On success the bundle is at staged. After a rename fresh is gone; after a copy it is still
// there.
bool placeBeside(const QString& fresh, const QString& staged, QString* error) {
    if (!realDirectory(fresh)) {
        *error = fresh + QStringLiteral(" is not a folder");
        return false;
    }
    QByteArray stagedPath = QFile::encodeName(staged);
    if (::rename(QFile::encodeName(fresh).constData(), stagedPath.constData()) == 0) return true;
    // Saved at once, since later calls may change errno.
    int why = errno;
    // EXDEV means the two paths are on different file systems, where rename cannot work; only then
    // is the slower copy worth trying.
    if (why != EXDEV) {
        *error = QString::fromLocal8Bit(strerror(why));
        return false;
    }
    if (!copyTree(fresh, staged, error)) {
        QDir(staged).removeRecursively();
        return false;
    }
    return true;
}

// Expects staged on the same file system as installed, which placeBeside provides when staged lies
// beside it.
bool swapIn(const QString& installed, const QString& staged, QString* error) {
    if (!realDirectory(staged)) {
        *error = staged + QStringLiteral(" is not a folder");
        return false;
    }
    // The exchange is one atomic step and needs both paths to exist, so the installed path holds
    // either the old bundle or the new one at any moment.
    if (::renameat2(AT_FDCWD, QFile::encodeName(staged).constData(), AT_FDCWD,
                    QFile::encodeName(installed).constData(), RENAME_EXCHANGE) != 0) {
        *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    QDir(staged).removeRecursively();  // now the old bundle
    // The new bundle is in place by now, so leftovers of the old one do not make the swap a
    // failure.
    return true;
}

}  // namespace update
