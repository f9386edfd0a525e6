// Real cameras on Linux through the kernel's UVC driver: the same UVC
// requests carried as V4L2 control ioctls on /dev/videoN, so that control
// and live video work together (usbfs refuses class requests while the
// driver owns the interface).
//
// Status reported for a refused request: the negative errno as a 32-bit
// value (EPIPE, a stall the camera gave no reason for, prints as
// 0xffffffe0), NOT_CARRIED for a request or value V4L2 has no form for,
// DRIVER_REFUSED for a value the driver itself turns down (a menu item it
// does not offer, or one past the menu's end) before asking the camera,
// PRIORITY while another program holds a higher priority on the node,
// ABSENT for a control the driver has not made for this camera (Linux 6.12
// drops one the camera did not answer for when it was plugged in).
//
// The node that discovery checked is the one the requests go to: it is
// opened once, and matched against the device number sysfs gave.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "usb_port.h"

class V4l2Port final : public UsbPort {
  public:
    static constexpr uint32_t NOT_CARRIED = 0xfffffe00;
    static constexpr uint32_t DRIVER_REFUSED = 0xfffffe01;
    static constexpr uint32_t PRIORITY = 0xfffffe02;
    static constexpr uint32_t ABSENT = 0xfffffe03;

    V4l2Port() = default;
    ~V4l2Port() override;
    V4l2Port(const V4l2Port&) = delete;
    V4l2Port& operator=(const V4l2Port&) = delete;

    const char* backend() const override { return "v4l2"; }
    bool enumerate(std::vector<UsbInterface>& out, std::string& error) override;
    bool open(size_t index, std::string& error) override;
    uint32_t control_request(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue,
                             uint16_t wIndex, uint16_t wLength, uint8_t* data) override;
    Refusal refusal(uint32_t status) const override;
    unsigned uvc_version() const override { return uvc_version_; }
    // The driver's control events (V4L2_EVENT_CTRL), which it sends to
    // every other open handle when a value or its flags change: a write of
    // another program, or the camera's own report of a control it moves.
    bool watch(const std::vector<std::pair<int, int>>& controls) override;
    bool await(std::vector<size_t>& changed, int reader) override;

  private:
    // The status of a control ioctl that failed with `error`, as the
    // driver meant it.
    uint32_t refused(int error, uint32_t cid) const;

    std::vector<int> fds_;                  // the open node of each listed interface
    std::vector<std::string> descriptors_;  // and its USB device's descriptors in sysfs
    int fd_ = -1;
    unsigned uvc_version_ = 0;
    std::vector<std::pair<uint32_t, size_t>> watched_;  // each control id and its index
    // Controls the driver raises no events for (the power-zoom unit's, reached
    // by raw UVC queries): read again whenever another control changed.
    std::vector<size_t> unevented_;
};
