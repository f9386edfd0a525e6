// The tool's JSON answers decoded: one `vuxactl --json` listing into
// controls keyed by name, and `vuxactl cameras --json` into the cameras.
#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

#include "CameraInfo.h"
#include "Values.h"

class QJsonObject;

std::optional<Control> decodeControl(const QJsonObject& member);
// Fails (nullopt) only when the text is not a JSON object of objects.
std::optional<Controls> decodeListing(const QByteArray& text);
// Fails when the text is not a JSON array of objects with an id text;
// repeated ids are left out.
std::optional<QList<CameraInfo>> decodeCameras(const QByteArray& text);
