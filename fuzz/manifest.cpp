// A release's signed manifest and its minisign signature: the first line of
// the input is the signature file's first line, and so on up to a blank
// line; the rest is the manifest.
#include <QByteArray>

#include "UpdateBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Any well-formed key: signatures are fuzzed, not forged.
    static const update::Anchor anchor = *update::anchorFromPublicKey(
        QStringLiteral("RWQBAgMEBQYHCCAhIiMkJSYnKCkqKywtLi8wMTIzNDU2Nzg5Ojs8PT4/"),
        QStringLiteral("com.pellworth.vuxa-control"), QStringLiteral("PELLWORTH1"));
    QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qsizetype split = input.indexOf("\n\n");
    QByteArray signature = split < 0 ? QByteArray() : input.left(split + 1);
    QByteArray manifest = split < 0 ? input : input.mid(split + 2);
    (void)update::minisignVerifies(manifest, signature, anchor);
    QString why;
    if (std::optional<update::Manifest> parsed = update::parseManifest(manifest, anchor, &why))
        for (auto it = parsed->files.cbegin(); it != parsed->files.cend(); ++it)
            // Every listed path stays inside the bundle.
            if (it.key().startsWith(QLatin1Char('/')) ||
                it.key().split(QLatin1Char('/')).contains(QLatin1String("..")))
                __builtin_trap();
    (void)update::parseBuild(QString::fromUtf8(manifest.left(64)));
    return 0;
}
