// The one seam between vuxactl and the USB host: a backend lists candidate
// interfaces, opens one, and carries class requests on the default pipe.
// Discovery rules (vendor, class, name) live in the tool so that every
// backend shares them.
#pragma once

#include <strings.h>

#include <cstdint>
#include <string>
#include <vector>

// The camera's video control interface: the vendor id the camera carries,
// the video class and its control subclass.
constexpr uint16_t VUXA_VENDOR_ID = 0x046D;  // 1133
constexpr uint8_t USB_CLASS_VIDEO = 14;
constexpr uint8_t USB_SUBCLASS_VIDEO_CONTROL = 1;

struct UsbInterface {
    std::string name;  // interface string, or the device's product string
    uint16_t vendor = 0;
    uint8_t klass = 0;
    uint8_t subclass = 0;
    uint8_t number = 0;  // bInterfaceNumber
};

// The rule every backend and the tool share: the camera's video control
// interface, named "Vuxa..." in any case.
inline bool is_vuxa_interface(const UsbInterface& it) {
    return it.vendor == VUXA_VENDOR_ID && it.klass == USB_CLASS_VIDEO &&
           it.subclass == USB_SUBCLASS_VIDEO_CONTROL &&
           strncasecmp(it.name.c_str(), "Vuxa", 4) == 0;
}

class UsbPort {
  public:
    virtual ~UsbPort() = default;

    // Lists the interfaces in the backend's enumeration order. Returns false
    // when enumeration itself failed; `error` may then carry a sentence that
    // says why (empty means "no camera").
    virtual bool enumerate(std::vector<UsbInterface>& out, std::string& error) = 0;

    // Opens the interface at `index` of the last enumeration (no exclusive claim).
    virtual bool open(size_t index) = 0;

    // A control request on the default pipe. Returns 0 on success, else the
    // backend's 32-bit status for the refusal.
    virtual uint32_t control_request(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue,
                                     uint16_t wIndex, uint16_t wLength, uint8_t* data) = 0;
};
