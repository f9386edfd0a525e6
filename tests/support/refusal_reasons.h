// A write of zoom 250 that the camera stalls, giving each request error
// code (none, too): what vuxactl says through the kernel's UVC driver,
// which passes the reason on as an errno. The same table is run against the
// real driver and against its emulation.
#pragma once

#include <string>
#include <utility>

#include "sim_state.h"

namespace testing_support {

inline const std::pair<sim::json, std::string> REFUSAL_REASONS[] = {
    {1, "vuxactl: the camera was not ready for zoom; try again\n"},
    {2, "vuxactl: the camera cannot take zoom in its present state\n"},
    {4, "vuxactl: the camera refused zoom = 250 as out of its range\n"},
    // An invalid unit, control or request: the driver takes it for a fault
    // of the camera's firmware (EIO).
    {5, "vuxactl: camera rejected zoom (0xfffffffb)\n"},
    {6, "vuxactl: camera rejected zoom (0xfffffffb)\n"},
    {7, "vuxactl: camera rejected zoom (0xfffffffb)\n"},
    {8, "vuxactl: the camera refused zoom = 250 as not a valid value\n"},
    {nullptr, "vuxactl: camera rejected zoom (0xffffffe0)\n"},
};

// The state's refusal of that write.
inline sim::json refused_zoom(const sim::json& code) {
    sim::json rule = {{"unit", 1}, {"selector", 0x0B}, {"request", "SET_CUR"}};
    if (!code.is_null()) rule["code"] = code;
    return rule;
}

}  // namespace testing_support
