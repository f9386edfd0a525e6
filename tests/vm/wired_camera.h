// A simulated camera plugged into the kernel's virtual USB host controller
// (inside the test machine): usbip_camera answers its wire from the state
// file, and the kernel's own drivers make of it what they make of a real
// Vuxa. Construction waits until the UVC driver has bound every connected
// camera; destruction unplugs them and waits until the kernel let go.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "sim_camera.h"

class WiredCamera {
  public:
    explicit WiredCamera(const sim::json& state);
    ~WiredCamera();
    WiredCamera(const WiredCamera&) = delete;
    WiredCamera& operator=(const WiredCamera&) = delete;

    testing_support::SimCamera& sim() { return sim_; }

    // vuxactl through the kernel, by its default choice of backend (or the
    // one `env` names).
    testing_support::Result vuxactl(const std::vector<std::string>& args,
                                    std::map<std::string, std::string> env = {}) const;

    // The camera's end of the USB link stopped (frozen) or going again: the
    // kernel's requests to it wait meanwhile.
    void freeze(bool frozen);

    // The video node the driver made for the camera at `port`.
    std::string node(const std::string& port = "1-1") const;

    // Waits until the camera at `port` is gone from the bus (or, with
    // `present`, has been bound again); false after `seconds`.
    static bool wait_for(const std::string& port, bool present, double seconds = 30);

  private:
    testing_support::SimCamera sim_;
    pid_t device_ = -1;
    std::vector<std::string> ports_;
};

// What the kernel logged since the machine started.
std::string kernel_log();
// The running kernel's version as major * 100 + minor: 601 for 6.1, 612 for 6.12.
int kernel_version();
