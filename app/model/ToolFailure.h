// A failure vuxactl ended a run with, as the app reads it: the code and
// facts of the JSON line the tool adds when asked (VUXA_FAILURE_JSON), and
// the sentence it printed. A failure without a code (an older or foreign
// vuxactl, the preset script's own, a run that could not start) is known by
// its sentence alone.
#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

#include "failures.h"

// The camera, its driver or the tool will not take the value: it is no good
// to keep. Anything else (the camera away, silent, held by another program)
// says nothing about the value.
bool isRefusal(std::optional<failures::Code> code);
// There is no camera to ask: none attached, or the one asked for went.
bool isAway(std::optional<failures::Code> code);
// The camera is attached but answered nothing it was asked in time.
bool isSilent(std::optional<failures::Code> code);

struct ToolFailure {
    std::optional<failures::Code> code;
    QJsonObject facts;  // the JSON line's members but "failure"
    QString text;       // the sentence, without the tool's and the script's prefixes

    QString fact(const char* name) const { return facts.value(QLatin1String(name)).toString(); }
    bool is(failures::Code c) const { return code == c; }

    bool isRefusal() const;
    bool isAway() const;
    bool isSilent() const;

    bool operator==(const ToolFailure&) const = default;
};
