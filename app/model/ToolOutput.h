// The tool's JSON answers decoded: one `vuxactl --json` listing into
// controls keyed by name, `vuxactl cameras --json` into the cameras, and
// the failure a run ended with.
#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

#include "CameraInfo.h"
#include "ToolFailure.h"
#include "Values.h"

class QJsonObject;

std::optional<Control> decodeControl(const QJsonObject& member);
// Fails (nullopt) only when the text is not a JSON object of objects.
std::optional<Controls> decodeListing(const QByteArray& text);
// Fails when the text is not a JSON array of objects with an id text;
// repeated ids are left out.
std::optional<QList<CameraInfo>> decodeCameras(const QByteArray& text);
// The failure a run's standard error (its prefixes gone) reports: the last
// line that is a JSON object naming a failure gives the code and facts (a
// name the app does not know gives none), the other lines the sentence.
ToolFailure decodeFailure(const QString& err);
