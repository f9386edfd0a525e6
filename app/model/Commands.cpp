#include "Commands.h"

namespace {

// The script's words, each under a key of its own (autofocus on and off
// have separate keys, as they always had), and what each may change.
struct Word {
    const char* word;
    const char* key;
    const char* control;  // the one kept control it changes, if any
    bool anything;        // it changes whatever the script sets
};

constexpr Word WORDS[] = {
    {"af", "script:af", "focus-auto", false},
    {"mf", "script:mf", "focus-auto", false},
    {"lens", "lens", "lens", false},
    {"auto", "script:auto", nullptr, true},
    {"wb-set", "script:wb-set", nullptr, true},
    {"apply", "script:apply", nullptr, true},
    {"refocus", "script:refocus", nullptr, false},
    {"save", "script:save", nullptr, false},
};

const Word& word(const char* name) {
    for (const Word& w : WORDS)
        if (qstrcmp(w.word, name) == 0) return w;
    Q_UNREACHABLE();
}

Command script(const char* name, const QStringList& rest = {}) {
    const Word& w = word(name);
    return {QLatin1String(w.key), Tool::script, QStringList{QLatin1String(w.word)} + rest};
}

// A preset's name as an argument of the script: itself, or as hexadecimal
// after "--hex" when the file's name is not UTF-8 (arguments are text).
QStringList presetArgument(const Preset& preset) {
    if (preset.file.isEmpty()) return {preset.name};
    return {QStringLiteral("--hex"), QString::fromLatin1(preset.file.toHex())};
}

}  // namespace

namespace commands {

Command set(const QString& name, const Value& value) {
    return {name, Tool::vuxactl, QStringList{QStringLiteral("set"), name} + value.arguments()};
}

Command reset(const QString& name) {
    return {name, Tool::vuxactl, {QStringLiteral("reset"), name}};
}

Command moveLens(qint64 to) {
    return script("lens", {QString::number(to)});
}

Command write(const QString& name, const Value& value) {
    if (name == QLatin1String("lens") && value.asNumber()) return moveLens(*value.asNumber());
    return set(name, value);
}

Command autofocus(bool on) {
    return script(on ? "af" : "mf");
}

Command autoEverything() {
    return script("auto");
}

Command refocus() {
    return script("refocus");
}

Command whiteBalance(int kelvin) {
    return script("wb-set", {QString::number(kelvin)});
}

Command apply(const Preset& preset, bool autofocusOn) {
    return script("apply",
                  presetArgument(preset) +
                      QStringList{autofocusOn ? QStringLiteral("af") : QStringLiteral("mf")});
}

Command save(const QString& name) {
    return script("save", {name});
}

Command saveOver(const Preset& preset) {
    return script("save", presetArgument(preset));
}

bool appliesPreset(const QString& key) {
    return key == QLatin1String(word("apply").key);
}

Effect effectOf(const QString& key) {
    for (const Word& w : WORDS)
        if (key == QLatin1String(w.key))
            return {w.control ? QLatin1String(w.control) : QString(), w.anything};
    return {key, false};  // a control's own key
}

}  // namespace commands
