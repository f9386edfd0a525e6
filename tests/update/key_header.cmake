# Writes a header defining VUXA_UPDATE_PUBLIC_KEY from a minisign public key file.
file(STRINGS "${PUB}" lines)
list(GET lines 1 key)
set(quote "\"")
file(WRITE "${OUT}" "#define VUXA_UPDATE_PUBLIC_KEY ${quote}${key}${quote}\n")
