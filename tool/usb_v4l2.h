// Real cameras on Linux through the kernel's UVC driver: the same UVC
// requests carried as V4L2 control ioctls on /dev/videoN, so that control
// and live video work together (usbfs refuses class requests while the
// driver owns the interface).
//
// Status reported for a refused request: the negative errno as a 32-bit
// value (EACCES, a control its automatic mode owns, prints as 0xfffffff3).
#pragma once

#include <string>

#include "usb_port.h"

class V4l2Port final : public UsbPort {
  public:
    V4l2Port() = default;
    ~V4l2Port() override;

    bool enumerate(std::vector<UsbInterface>& out, std::string& error) override;
    bool open(size_t index) override;
    uint32_t control_request(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue,
                             uint16_t wIndex, uint16_t wLength, uint8_t* data) override;

  private:
    std::vector<std::string> nodes_;  // the device node of each listed interface
    int fd_ = -1;
};
