// Real hardware through libusb: class requests on the default pipe, no claim.
//
// Status reported for a refused request: the negative libusb error code as a
// 32-bit value (a stall, LIBUSB_ERROR_PIPE = -9, prints as 0xfffffff7; an I/O
// error, -1, as 0xffffffff), SHORT_WRITE when the camera took fewer bytes
// of a SET than were sent, SHORT_READ when it answered a GET with fewer
// bytes than asked for. Every request waits at most REQUEST_TIMEOUT_MS.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "usb_port.h"

class LibusbPort final : public UsbPort {
  public:
    static constexpr uint32_t SHORT_WRITE = 0xffffff00;
    static constexpr uint32_t SHORT_READ = 0xffffff01;

    // `forced`: chosen by VUXA_BACKEND rather than as the fallback when no
    // video node belongs to a Vuxa; it changes what a refusal advises.
    explicit LibusbPort(bool forced);
    ~LibusbPort() override;

    const char* backend() const override { return "libusb"; }
    bool enumerate(std::vector<UsbInterface>& out, std::string& error) override;
    bool open(size_t index, std::string& error) override;
    uint32_t control_request(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue,
                             uint16_t wIndex, uint16_t wLength, uint8_t* data) override;
    Refusal refusal(uint32_t status) const override;
    // The control interface's status endpoint, where the camera has one
    // (waking twice a second to see whether to end); else it cannot watch.
    bool watch(const std::vector<std::pair<int, int>>& controls) override;
    bool await(std::vector<size_t>& changed, int reader) override;

  private:
    bool forced_;
    struct State;
    std::unique_ptr<State> state_;
};
