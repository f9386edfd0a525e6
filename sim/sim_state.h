// The simulated camera's state file: a JSON document that people and tests
// read and edit, shared by every process that uses the simulated camera.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace sim {

using json = nlohmann::ordered_json;  // keeps the order people wrote

// The default camera: all sixteen controls with realistic ranges.
json default_state();

// The controls a camera's automatic modes move by themselves (exposure time,
// focus, iris, white balance): unit, selector and the length of the value.
struct MovingControl {
    int unit, selector;
    uint16_t size;
};
inline constexpr MovingControl MOVING_CONTROLS[] = {
    {1, 0x04, 4}, {1, 0x06, 2}, {1, 0x09, 2}, {5, 0x0A, 2}};

// How often a camera whose state asks for it ("auto_moves_ms") moves them,
// in milliseconds; 0: never.
int64_t move_period(const json& camera);

// A state file describes one camera (the document itself) or several, each
// an object of the same form in the array "cameras".
size_t camera_count(const json& state);
json& camera_at(json& state, size_t index);
const json& camera_at(const json& state, size_t index);
// A camera's USB port path ("port", else "1-N" for the N-th camera), which
// no two cameras of a file share, and its name in traces: its "serial"
// where it has one (which several may share), else that port path.
std::string camera_port(const json& camera, size_t index);
std::string camera_id(const json& camera, size_t index);
// The camera plugged in at `port`, or null.
json* camera_at_port(json& state, const std::string& port);

// Reads and checks a state file. On failure returns nullopt and sets `error`
// to one sentence naming the file and the fault.
std::optional<json> load_state(const std::string& path, std::string& error);

// Checks a state file's text. On failure `error` holds the fault, to follow
// the file's name: " is not valid JSON", ": controls[0] ...".
std::optional<json> parse_state(const std::string& text, std::string& error);

// Creates the file with the default camera unless it exists. Never replaces
// an existing file, even when racing another process.
bool ensure_state(const std::string& path, std::string& error);

// Writes the whole document atomically (temporary file, then rename).
bool save_state(const std::string& path, const json& state, std::string& error);

// Read-modify-write under an exclusive lock, so concurrent writers lose no
// update. `change` gets the freshly read state; the result is written back
// only when `change` returns true.
bool update_state(const std::string& path, const std::function<bool(json&)>& change,
                  std::string& error);

// The human-friendly layout used for every write: one interface, control or
// refusal per line.
std::string format_state(const json& state);

}  // namespace sim
