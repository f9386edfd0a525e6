// The one seam between vuxactl and the USB host: a backend lists candidate
// interfaces, opens one, and carries class requests on the default pipe.
// Discovery rules (vendor, class, name, which camera) live in the tool so
// that every backend shares them.
#pragma once

#include <strings.h>

#include <cstdint>
#include <string>
#include <utility>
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
    std::string name;  // interface string, or the device's product string (UTF-8)
    uint16_t vendor = 0;
    uint8_t klass = 0;
    uint8_t subclass = 0;
    uint8_t number = 0;  // bInterfaceNumber
    std::string serial;  // the device's USB serial number as it gave it (UTF-8); empty if none
    std::string port;    // USB port path, such as "1-4.2"
    std::string node;    // the video device the camera's picture comes from; empty if none
    std::string error;   // why this interface cannot be used; empty when it can
    std::string id;      // the camera's identity, given by the tool (see camera_ids)
};

// The rule every backend and the tool share: the camera's video control
// interface, named "Vuxa..." in any case.
inline bool is_vuxa_interface(const UsbInterface& it) {
    return it.vendor == VUXA_VENDOR_ID && it.klass == USB_CLASS_VIDEO &&
           it.subclass == USB_SUBCLASS_VIDEO_CONTROL &&
           strncasecmp(it.name.c_str(), "Vuxa", 4) == 0;
}

// Where a camera is plugged in (its port path, else its video node): what
// tells its interfaces from another camera's whatever the serial numbers say.
inline const std::string& camera_place(const UsbInterface& it) {
    return it.port.empty() ? it.node : it.port;
}

// What a refused request means beyond the camera saying no.
enum class Refusal {
    camera,  // the camera refused it (or answered short)
    // Refusals a driver passes on with the camera's reason (its request
    // error code), where the backend has one.
    not_ready,     // not ready for it now
    wrong_state,   // not in its present state
    out_of_range,  // the value is out of its range
    invalid,       // not a valid value
    gone,          // the camera is no longer there
    timed_out,     // the camera did not answer in time
    busy,          // another program holds the camera (V4L2 priority)
    not_carried,   // the backend itself cannot carry this request or value
    driver,        // the driver refused it before asking the camera
    absent,        // the driver has no such control for this camera
};

class UsbPort {
  public:
    virtual ~UsbPort() = default;

    // "simulated", "v4l2" or "libusb".
    virtual const char* backend() const = 0;

    // Lists the interfaces in the backend's enumeration order, those that
    // cannot be used too (with `error` set), so that a camera is never
    // silently passed over. Returns false when enumeration itself failed;
    // `error` may then carry a sentence that says why (empty means "no
    // camera").
    virtual bool enumerate(std::vector<UsbInterface>& out, std::string& error) = 0;

    // Opens the interface at `index` of the last enumeration (never for
    // exclusive use: another run may talk to the camera at the same time);
    // never one listed with an error. On failure `error` says why.
    virtual bool open(size_t index, std::string& error) = 0;

    // A control request on the default pipe. Returns 0 on success, else the
    // backend's 32-bit status for the refusal. A GET that the camera answers
    // with fewer bytes than asked for is refused where the backend sees it
    // (the kernel's UVC driver reads the bytes it got, the rest as zeros).
    virtual uint32_t control_request(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue,
                                     uint16_t wIndex, uint16_t wLength, uint8_t* data) = 0;

    // What a non-zero status of `control_request` means.
    virtual Refusal refusal(uint32_t) const { return Refusal::camera; }

    // The open camera's UVC version in BCD (0x0150 for 1.5), where the
    // backend's driver decides by it; 0 when unknown.
    virtual unsigned uvc_version() const { return 0; }

    // Hearing the camera's own changes: `watch` begins for the controls at
    // (unit, selector) in `controls`, false where the backend cannot. Then
    // `await` blocks until some may have changed and fills `changed` with
    // their indices in `controls` (every one, where it cannot tell which);
    // a signal, or the reader of `reader` (standard output) going away, ends
    // the wait with nothing changed. False: the camera went.
    virtual bool watch(const std::vector<std::pair<int, int>>& /*controls*/) { return false; }
    virtual bool await(std::vector<size_t>& /*changed*/, int /*reader*/) { return false; }
};
