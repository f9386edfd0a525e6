// A picture of the window on request: with VUXA_SNAPSHOT set at launch, the
// first visible window is written as PNG to that path after a delay.
#pragma once

#include <optional>

class QString;

namespace Snapshot {

// Call once when launching has finished. Returns at once; never fails.
void scheduleIfRequested();

// The delay VUXA_SNAPSHOT_DELAY asks for, in seconds: the whole text must be
// a C-locale floating-point number; otherwise none.
std::optional<double> parseDelay(const char* text);

// Writes the first visible window's content to `path`; failures are silent.
void capture(const QString& path);

}  // namespace Snapshot
