// The tool's failures in the reader's language, by their codes: whole
// sentences that name controls as the window does. vuxactl speaks English
// to people and scripts; a failure it gives no code for (an older or
// foreign vuxactl, the preset script's own) is shown as it came.
#pragma once

#include <QString>
#include <optional>

#include "ToolFailure.h"

// The failure as one or more whole sentences.
QString failureMessage(const ToolFailure& failure);
// Why, as a clause to follow a colon ("the camera refused it"), for the
// failures that stop a restore or a preset midway; none for the others.
std::optional<QString> failureClause(const ToolFailure& failure);
