// The controls an automatic mode holds, for the tool and the app alike: the
// camera refuses a write to one while its gate says so. The tool explains
// such a refusal by it and marks the control locked in its listings; the app
// gives kept values back gates first, then what they hold.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace locks {

struct Lock {
    const char* control;
    const char* gate;
    const char* freedBy;  // the gate's value that lets go of it, in the tool's words
    bool (*holds)(int64_t gate);
};

// In the order values go back: each gate where it first appears, then the
// controls as listed.
inline constexpr Lock LOCKS[] = {
    {"focus", "focus-auto", "off", [](int64_t v) { return v != 0; }},
    {"exposure", "exposure-mode", "manual", [](int64_t v) { return v != 1; }},
    {"iris", "exposure-mode", "manual", [](int64_t v) { return v == 2 || v == 4; }},
    {"wb", "wb-auto", "off", [](int64_t v) { return v != 0; }},
};

// The lock on `control`, if any.
inline const Lock* lockOn(std::string_view control) {
    for (const Lock& lock : LOCKS)
        if (control == lock.control) return &lock;
    return nullptr;
}

// Whether `name` is the gate of some lock.
inline bool isGate(std::string_view name) {
    for (const Lock& lock : LOCKS)
        if (name == lock.gate) return true;
    return false;
}

// The value that frees what `gate` holds ("off", "manual").
inline const char* freedBy(std::string_view gate) {
    for (const Lock& lock : LOCKS)
        if (gate == lock.gate) return lock.freedBy;
    return "off";
}

}  // namespace locks
