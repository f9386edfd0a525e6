/*
 * Runs the camera as a child process fed from a saved state file, and learns from sysfs and /dev,
 * by polling, when the kernel has bound or dropped it. The constructor saves the state before the
 * spawn, since the child gets the file's path as its argument, then waits on each port connected
 * at that time. The destructor waits on that same list, so a port first plugged in by a later edit
 * of the state is not in it.
 */
#include "wired_camera.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/klog.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// The nodes whose device is the camera's control interface ("1-1:1.0").
std::vector<std::string> bound_nodes(const std::string& port) {
    std::vector<std::string> found;
    DIR* dir = opendir("/sys/class/video4linux");
    if (!dir) return found;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name.rfind("video", 0) != 0) continue;
        char target[512];
        std::string link = "/sys/class/video4linux/" + name + "/device";
        ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        target[n] = '\0';
        // The leading slash makes the whole port match: "/1-1:1.0" fits ".../1-1:1.0" but not
        // ".../11-1:1.0".
        std::string tail = "/" + port + ":1.0";
        std::string t = target;
        if (t.size() < tail.size() || t.compare(t.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        found.push_back("/dev/" + name);
    }
    closedir(dir);
    return found;
}

// The capture node: the lower number of the two the driver makes; or empty.
std::string bound_node(const std::string& port) {
    std::string found;
    // Compared as numbers after the ten characters of "/dev/video": as text, video10 would sort
    // before video9.
    for (const std::string& node : bound_nodes(port))
        if (found.empty() || std::stoi(node.substr(10)) < std::stoi(found.substr(10))) found = node;
    return found;
}

}  // namespace

// Whether the driver has made both of the camera's nodes (capture and
// metadata), as files too: sysfs lists one a moment before devtmpfs makes
// its file, and 6.12 makes the metadata node a moment after the capture node.
static bool nodes_made(const std::string& port) {
    std::vector<std::string> nodes = bound_nodes(port);
    if (nodes.size() < 2) return false;
    for (const std::string& node : nodes)
        if (access(node.c_str(), F_OK) != 0) return false;
    return true;
}

bool WiredCamera::wait_for(const std::string& port, bool present, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        // The two directions look at different things: arrival needs both video nodes, departure
        // needs the USB device's own directory gone, so lost nodes alone do not count as
        // unplugged.
        bool there = present ? nodes_made(port)
                             : access(("/sys/bus/usb/devices/" + port).c_str(), F_OK) == 0;
        if (there == present) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

WiredCamera::WiredCamera(const sim::json& state) {
    sim_.save(state);
    for (size_t i = 0; i < sim::camera_count(state); i++) {
        const sim::json& c = sim::camera_at(state, i);
        // An entry without "connected" counts as plugged in; one set to false is left out, as
        // waiting for it would only time out.
        if (c.value("connected", true)) ports_.push_back(sim::camera_port(c, i));
    }
    std::string program = USBIP_CAMERA;
    std::string path = sim_.state_path();
    char* argv[] = {program.data(), path.data(), nullptr};
    if (posix_spawn(&device_, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        throw std::runtime_error("cannot start " + program);
    for (const std::string& port : ports_)
        if (!wait_for(port, true)) throw std::runtime_error("the driver never bound " + port);
}

void WiredCamera::freeze(bool frozen) {
    kill(device_, frozen ? SIGSTOP : SIGCONT);
}

WiredCamera::~WiredCamera() {
    // A stopped process does not act on SIGTERM until it is continued, so without this a camera
    // still frozen would leave waitpid hanging.
    kill(device_, SIGCONT);
    kill(device_, SIGTERM);
    waitpid(device_, nullptr, 0);
    for (const std::string& port : ports_) wait_for(port, false);
}

testing_support::Result WiredCamera::vuxactl(const std::vector<std::string>& args,
                                             std::map<std::string, std::string> env) const {
    // emplace keeps an entry the caller already gave, so these blanks are only defaults.
    env.emplace("VUXA_SIMULATOR", "");
    env.emplace("VUXA_BACKEND", "");
    return testing_support::run(testing_support::vuxactl_path(), args, env);
}

std::string WiredCamera::node(const std::string& port) const {
    return bound_node(port);
}

int kernel_version() {
    utsname name{};
    int major = 0, minor = 0;
    if (uname(&name) != 0 || sscanf(name.release, "%d.%d", &major, &minor) != 2) return 0;
    return major * 100 + minor;
}

std::string kernel_log() {
    int size = klogctl(10, nullptr, 0);  // SYSLOG_ACTION_SIZE_BUFFER
    // Falls back to 64 KiB when the kernel does not tell its buffer's size.
    std::string text(static_cast<size_t>(size > 0 ? size : 1 << 16), '\0');
    int n = klogctl(3, text.data(), static_cast<int>(text.size()));  // SYSLOG_ACTION_READ_ALL
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}
