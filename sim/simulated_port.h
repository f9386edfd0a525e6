// A simulated UVC camera behind the USB port, kept in a JSON state file.
//
// It models the device, not vuxactl's table: a request addressed to a unit or
// selector the camera lacks, with the wrong length, direction or interface,
// is stalled like on real hardware. A stall reports 0xe000404f, the status
// macOS gives for a stalled pipe.
#pragma once

#include <sys/stat.h>

#include <string>

#include "sim_state.h"
#include "usb_port.h"

class SimulatedPort final : public UsbPort {
  public:
    static constexpr uint32_t STALLED = 0xe000404f;

    // `trace` may be null; otherwise every request is appended to it as a line.
    SimulatedPort(std::string path, const char* trace);

    bool enumerate(std::vector<UsbInterface>& out, std::string& error) override;
    bool open(size_t index) override;
    uint32_t control_request(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue,
                             uint16_t wIndex, uint16_t wLength, uint8_t* data) override;

  private:
    bool reload_if_changed();
    uint32_t answer(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue, uint16_t wIndex,
                    uint16_t wLength, uint8_t* data);
    void write_trace(uint8_t bRequest, uint16_t wValue, uint16_t wIndex, const uint8_t* data,
                     size_t length, bool answered);

    std::string path_;
    std::string trace_;
    sim::json state_;
    struct stat seen_ {};
    int number_ = -1;  // interface number of the opened interface
};
