// What the kernel-backend tests share: vuxactl run through one backend
// against the camera emulated at the kernel's interfaces, and two cameras
// side by side.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sim_camera.h"

namespace kernel_support {

using testing_support::Result;
using testing_support::run;
using testing_support::SimCamera;

using Command = std::vector<std::string>;

enum class Way { simulator, v4l2, libusb };

// `command` run beside the camera emulated from `cam`'s state, the fixture
// given `options`; nothing selects the simulated camera.
inline Result beside(const SimCamera& cam, const Command& options, const Command& command,
                     std::map<std::string, std::string> env = {}) {
    Command wrapped{cam.state_path()};
    wrapped.insert(wrapped.end(), options.begin(), options.end());
    wrapped.push_back("--");
    wrapped.insert(wrapped.end(), command.begin(), command.end());
    env.emplace("VUXA_BACKEND", "");
    env.emplace("VUXA_SIMULATOR", "");
    return run(KERNEL_CAMERA, wrapped, env);
}

// A run of vuxactl on `cam`, the chosen way.
inline Result vuxactl(const SimCamera& cam, Way way, const Command& args) {
    if (way == Way::simulator) return cam.vuxactl(args);
    Command command{testing_support::vuxactl_path()};
    command.insert(command.end(), args.begin(), args.end());
    if (way == Way::libusb) return beside(cam, {}, command, {{"VUXA_BACKEND", "libusb"}});
    return beside(cam, {"--usbfs-busy"}, command);
}

// Refusal statuses are each backend's own; everything else must match.
inline std::string withoutStatus(std::string err) {
    for (size_t at = err.find("(0x"); at != std::string::npos; at = err.find("(0x", at + 1)) {
        size_t end = err.find(')', at);
        if (end == std::string::npos) break;
        err.replace(at, end - at + 1, "(STATUS)");
    }
    return err;
}

// Vuxa A (serial VX0009, zoom 100) on the first port and /dev/video0, Vuxa B
// (no serial, so its id is its port 1-2; zoom 300) on the second and
// /dev/video1: the lowest node is not the first camera by id.
inline void twoCameras(SimCamera& cam) {
    cam.edit([](sim::json& s) {
        sim::json a = s, b = s;
        a["serial"] = "VX0009";
        b["controls"][6]["cur"] = 300;
        s = sim::json{{"cameras", sim::json::array({a, b})}};
    });
}

inline int64_t zoomOf(const SimCamera& cam, size_t camera) {
    return sim::camera_at(cam.state(), camera)["controls"][6]["cur"].get<int64_t>();
}

}  // namespace kernel_support
