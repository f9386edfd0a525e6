// A simulated UVC camera behind the USB port, kept in a JSON state file.
//
// It models the device, not vuxactl's table: a request addressed to a unit or
// selector the camera lacks, with the wrong length, direction or interface,
// is stalled like on real hardware. Statuses are those macOS gives: a stall
// 0xe000404f, a request nobody answered in time 0xe0004051, a device that is
// gone 0xe00002c0, an answer shorter than asked for 0xe00002e8.
//
// The file may hold several cameras; each request goes to the one opened,
// found again by its port whenever the file changes.
//
// Like every UVC camera it keeps the reason for its last refusal in the
// request error code control (unit 0, selector 2), which a driver asks after
// a stall: 1 not ready, 2 wrong state, 4 out of range, 5 invalid unit, 6
// invalid control, 7 invalid request, 8 invalid value within range; 0 after
// a request it took, and for a refusal it gives no reason for.
#pragma once

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "sim_state.h"
#include "usb_port.h"

class SimulatedPort final : public UsbPort {
  public:
    static constexpr uint32_t STALLED = 0xe000404f;
    static constexpr uint32_t TIMED_OUT = 0xe0004051;
    static constexpr uint32_t GONE = 0xe00002c0;
    static constexpr uint32_t SHORT = 0xe00002e8;

    // `trace` may be null; otherwise every request is appended to it as a line.
    SimulatedPort(std::string path, const char* trace);
    ~SimulatedPort() override;
    SimulatedPort(const SimulatedPort&) = delete;
    SimulatedPort& operator=(const SimulatedPort&) = delete;

    // A request the camera leaves unanswered returns TIMED_OUT at once
    // instead of after the host's wait: for a host that keeps waiting
    // itself (a USB host controller) and must go on serving other requests.
    void answer_at_once() { waits_ = false; }

    const char* backend() const override { return "simulated"; }
    bool enumerate(std::vector<UsbInterface>& out, std::string& error) override;
    bool open(size_t index, std::string& error) override;
    uint32_t control_request(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue,
                             uint16_t wIndex, uint16_t wLength, uint8_t* data) override;
    Refusal refusal(uint32_t status) const override;
    // The state file's changes (inotify on its folder): any of them may
    // have changed every control. A camera whose state has "auto_moves_ms"
    // moves the values its automatic modes own (exposure time, focus, iris,
    // white balance) that often, around their stored values; the watch hears
    // each move as it is due, and a mode switched off leaves the value where
    // the mode took it.
    bool watch(const std::vector<std::pair<int, int>>& controls) override;
    bool await(std::vector<size_t>& changed, int reader) override;

    // The opened camera's name in traces, and its port path.
    const std::string& camera() const { return id_; }
    const std::string& port() const { return port_; }

  private:
    bool reload_if_changed();
    uint32_t answer(sim::json& camera, uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue,
                    uint16_t wIndex, uint16_t wLength, uint8_t* data);
    void write_trace(uint8_t bRequest, uint16_t wValue, uint16_t wIndex, const uint8_t* data,
                     size_t length, bool answered);

    std::string path_;
    std::string trace_;
    sim::json state_;
    struct stat seen_ = {};
    std::vector<std::pair<size_t, size_t>> listed_;  // camera and interface of each listed one
    std::string id_;                                 // the opened camera's name in traces
    std::string port_;                               // and where it is plugged in
    bool several_ = false;    // the file holds several cameras: traces name the camera
    int number_ = -1;         // interface number of the opened interface
    uint64_t requests_ = 0;   // requests this run, for "unplug_after"
    uint8_t error_code_ = 0;  // the request error code control's value
    bool waits_ = true;
    int watch_ = -1;                            // the inotify descriptor
    std::vector<std::pair<int, int>> watched_;  // (unit, selector) of each watched control
};
