/*
 * Decodes the tool's JSON answers, strictly for the two listings and loosely for failures. A
 * listing of the wrong outer shape gives none, which a caller can tell from a valid but empty one.
 * decodeFailure has a result for whatever text it gets: a line that names no failure becomes part
 * of the sentence.
 */
#include "ToolOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

std::optional<Control> decodeControl(const QJsonObject& member) {
    std::optional<Value> value = decodeValue(member.value(QLatin1String("value")));
    if (!value) return std::nullopt;
    QJsonValue locked = member.value(QLatin1String("locked"));
    // Only the JSON boolean true counts as locked; a number or a text there reads as not locked.
    // Of the decoded values, just "value" is required.
    return Control{*value, decodeValue(member.value(QLatin1String("min"))),
                   decodeValue(member.value(QLatin1String("max"))),
                   locked.isBool() && locked.toBool(),
                   decodeValue(member.value(QLatin1String("default")))};
}

std::optional<Controls> decodeListing(const QByteArray& text) {
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    QJsonObject top = doc.object();
    Controls controls;
    for (auto it = top.begin(); it != top.end(); ++it) {
        // A member that is no object rejects the whole listing, while an object whose value can't
        // be decoded loses that one control.
        if (!it.value().isObject()) return std::nullopt;
        if (std::optional<Control> control = decodeControl(it.value().toObject()))
            controls.insert(it.key(), *control);
    }
    return controls;
}

std::optional<QList<CameraInfo>> decodeCameras(const QByteArray& text) {
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
    QList<CameraInfo> cameras;
    for (const QJsonValue entry : doc.array()) {
        QJsonObject o = entry.toObject();
        QString id = o.value(QLatin1String("id")).toString();
        // An entry that is no object reads as an empty one and fails here too; "[]" passes and
        // gives an empty list.
        if (id.isEmpty()) return std::nullopt;  // not a list of cameras
        bool seen = false;
        for (const CameraInfo& c : cameras) seen = seen || c.id == id;
        if (seen) continue;
        cameras.append({id, o.value(QLatin1String("name")).toString(),
                        o.value(QLatin1String("node")).toString(),
                        o.value(QLatin1String("backend")).toString(),
                        o.value(QLatin1String("port")).toString(),
                        o.value(QLatin1String("error")).toString()});
    }
    return cameras;
}

ToolFailure decodeFailure(const QString& err) {
    ToolFailure failure;
    QStringList sentence;
    for (const QString& line : err.split(QLatin1Char('\n'))) {
        QJsonObject object;
        if (line.startsWith(QLatin1Char('{')))
            object = QJsonDocument::fromJson(line.toUtf8()).object();
        // A line that starts with a brace but does not parse leaves the object empty, so it has no
        // such key and stays in the sentence.
        QJsonValue key = object.value(QLatin1String("failure"));
        if (!key.isString()) {
            sentence << line;
            continue;
        }
        object.remove(QLatin1String("failure"));
        failure.facts = object;
        // Cleared so that code and facts come from the same line: a known name followed by an
        // unknown one ends with the second line's facts and no code.
        failure.code.reset();
        for (const failures::Form& form : failures::FORMS)
            if (key.toString() == QLatin1String(form.key)) failure.code = form.code;
    }
    failure.text = sentence.join(QLatin1Char('\n')).trimmed();
    return failure;
}
