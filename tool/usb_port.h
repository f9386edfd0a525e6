// The one seam between vuxactl and the USB host: a backend lists candidate
// interfaces, opens one, and carries class requests on the default pipe.
// Discovery rules (vendor, class, name, which camera) live in the tool so
// that every backend shares them.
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

// How long a backend waits for the camera to answer one request. A healthy
// camera answers control requests within milliseconds; a dead one must not
// hold a listing (or the app's poll) for long.
constexpr int REQUEST_TIMEOUT_MS = 2000;

struct UsbInterface {
    std::string name;  // interface string, or the device's product string
    uint16_t vendor = 0;
    uint8_t klass = 0;
    uint8_t subclass = 0;
    uint8_t number = 0;  // bInterfaceNumber
    std::string id;      // the camera's identity: USB serial number, else its port path
    std::string port;    // USB port path, such as "1-4.2"
    std::string node;    // the video device the camera's picture comes from; empty if none
};

// The rule every backend and the tool share: the camera's video control
// interface, named "Vuxa..." in any case.
inline bool is_vuxa_interface(const UsbInterface& it) {
    return it.vendor == VUXA_VENDOR_ID && it.klass == USB_CLASS_VIDEO &&
           it.subclass == USB_SUBCLASS_VIDEO_CONTROL &&
           strncasecmp(it.name.c_str(), "Vuxa", 4) == 0;
}

// Texts that come from the device (names, serial numbers) as printable
// ASCII, so that they print, compare and quote safely.
inline std::string printable(std::string text) {
    for (char& c : text)
        if (c < 0x20 || c > 0x7E) c = '?';
    return text;
}

// What a refused request means beyond the camera saying no.
enum class Refusal {
    camera,       // the camera refused it (or answered short)
    gone,         // the camera is no longer there
    timed_out,    // the camera did not answer in time
    busy,         // another program holds the camera (V4L2 priority)
    not_carried,  // the backend itself cannot carry this request or value
};

class UsbPort {
  public:
    virtual ~UsbPort() = default;

    // "simulated", "v4l2" or "libusb".
    virtual const char* backend() const = 0;

    // Lists the interfaces in the backend's enumeration order. Returns false
    // when enumeration itself failed; `error` may then carry a sentence that
    // says why (empty means "no camera").
    virtual bool enumerate(std::vector<UsbInterface>& out, std::string& error) = 0;

    // Opens the interface at `index` of the last enumeration (no exclusive
    // claim). On failure `error` says why.
    virtual bool open(size_t index, std::string& error) = 0;

    // A control request on the default pipe. Returns 0 on success, else the
    // backend's 32-bit status for the refusal. A GET that the camera answers
    // with fewer bytes than asked for is refused.
    virtual uint32_t control_request(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue,
                                     uint16_t wIndex, uint16_t wLength, uint8_t* data) = 0;

    // What a non-zero status of `control_request` means.
    virtual Refusal refusal(uint32_t) const { return Refusal::camera; }
};
