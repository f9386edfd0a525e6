// What stands in for ditto and codesign: unpacking a release archive
// safely, checking a bundle's signed manifest, and swapping bundles.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

namespace update {

// Who must have signed a bundle, and what it must say it is.
struct Anchor {
    QByteArray keyId;      // 8 bytes
    QByteArray publicKey;  // 32 bytes, Ed25519
    QString identifier;
    QString team;
};

// A minisign public key: the base64 line (or the whole key file).
std::optional<Anchor> anchorFromPublicKey(const QString& key, const QString& identifier,
                                          const QString& team);

// Whether `signature` (a minisign signature file) signs `message` with the
// anchor's key, the trusted comment included.
bool minisignVerifies(const QByteArray& message, const QByteArray& signature, const Anchor& anchor);
// The same check; the signed trusted comment when it holds, else none.
std::optional<QByteArray> minisignTrustedComment(const QByteArray& message,
                                                 const QByteArray& signature, const Anchor& anchor);

// How much an archive may unpack to, in bytes and entries.
struct Limits {
    qint64 bytes;
    int entries;
    static const Limits DEFAULT;  // the build's settings
};

// Unpacks a ZIP archive into `directory`. Refuses entries that would land
// outside it (absolute paths, "..", links leading out), hard links, special
// files, paths deeper than 32 folders or longer than 1 KiB, and anything past
// the limits, declared or written; folders, implied ones included, count as
// entries. Directories and
// executables get mode 0755, other files 0644. Leaves what it wrote behind on
// failure: the caller owns the folder.
bool unpack(const QString& archive, const QString& directory, QString* error = nullptr,
            const Limits& limits = Limits::DEFAULT);

// Whether `path` is a directory itself, not a link to one.
bool realDirectory(const QString& path);

// The first entry of `work`, in the order the folder lists them, whose
// extension is exactly "app"; empty when there is none.
QString findBundle(const QString& work);

// A file's SHA-256 as 64 lowercase hexadecimal digits, read in pieces;
// empty, with the reason, when it cannot be read.
QByteArray fileSha256(const QString& path, QString* error = nullptr);

// A signed manifest's contents: every file with its digest and executable
// bit, and the folders they imply.
struct Listed {
    QByteArray sha256;
    bool executable;
};
struct Manifest {
    QHash<QString, Listed> files;
    QSet<QString> folders;
};
// Parses a manifest that names the anchor's identifier and team; none, with
// the reason, when it is malformed or names others.
std::optional<Manifest> parseManifest(const QByteArray& manifest, const Anchor& anchor,
                                      QString* why = nullptr);

// Strict, deep check of a bundle: the manifest's signature, its identifier
// and team, every listed file's digest and executable bit, and nothing
// present that the manifest does not list.
bool verifyBundle(const QString& bundle, const Anchor& anchor, QString* why = nullptr);

// The text values of an Info.plist's top-level dictionary (other kinds of
// value are left out); empty when the file is missing or not a property list.
QHash<QString, QString> infoStrings(const QString& plist);

// A build number: an optional sign, then decimal digits, nothing else, in range.
std::optional<qint64> parseBuild(const QString& text);

// The CFBundleVersion of a bundle's Info.plist, by that rule.
std::optional<qint64> bundleBuild(const QString& bundle);

// Moves `fresh` (a real folder, never a link) to `staged`, a new path beside
// the installed bundle, so that the swap is one rename; across filesystems
// it is copied. On failure nothing is left at `staged` and `fresh` stays.
bool placeBeside(const QString& fresh, const QString& staged, QString* error);

// Puts `staged` (a real folder beside it) in place of `installed`
// atomically; the old bundle, now at `staged`, is removed.
bool swapIn(const QString& installed, const QString& staged, QString* error);

}  // namespace update
