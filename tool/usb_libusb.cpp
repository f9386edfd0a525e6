#include "usb_libusb.h"

#include <libusb.h>

#include <string>

struct ContextDeleter {
    void operator()(libusb_context* ctx) const { libusb_exit(ctx); }
};
struct HandleDeleter {
    void operator()(libusb_device_handle* h) const { libusb_close(h); }
};
struct ListDeleter {
    void operator()(libusb_device** list) const { libusb_free_device_list(list, /*unref=*/1); }
};
struct ConfigDeleter {
    void operator()(libusb_config_descriptor* c) const { libusb_free_config_descriptor(c); }
};

using Handle = std::shared_ptr<libusb_device_handle>;

struct LibusbPort::State {
    std::unique_ptr<libusb_context, ContextDeleter> ctx;
    // One entry per listed interface: the handle its device was opened with
    // while reading names. `open` keeps the chosen one, so requests go to the
    // device that was checked, never to whatever holds its address later.
    std::vector<Handle> handles;
    Handle handle;
};

LibusbPort::LibusbPort(bool forced) : forced_(forced), state_(std::make_unique<State>()) {}

LibusbPort::~LibusbPort() {
    state_->handles.clear();
    state_->handle.reset();
}

static std::string string_descriptor(libusb_device_handle* h, uint8_t index) {
    if (!h || index == 0) return {};
    unsigned char buf[256];
    int n = libusb_get_string_descriptor_ascii(h, index, buf, sizeof buf);
    return n > 0 ? std::string(reinterpret_cast<char*>(buf), static_cast<size_t>(n))
                 : std::string();
}

bool LibusbPort::enumerate(std::vector<UsbInterface>& out, std::string& error) {
    std::string unreachable;
    libusb_context* raw = nullptr;
    if (libusb_init(&raw) != 0) return false;
    state_->ctx.reset(raw);

    libusb_device** list = nullptr;
    ssize_t count = libusb_get_device_list(raw, &list);
    if (count < 0) return false;
    std::unique_ptr<libusb_device*, ListDeleter> owned(list);

    for (ssize_t d = 0; d < count; d++) {
        libusb_device* dev = list[d];
        libusb_device_descriptor desc;
        if (libusb_get_device_descriptor(dev, &desc) != 0 || desc.idVendor != VUXA_VENDOR_ID)
            continue;
        libusb_config_descriptor* raw_config = nullptr;
        if (libusb_get_active_config_descriptor(dev, &raw_config) != 0) continue;
        std::unique_ptr<libusb_config_descriptor, ConfigDeleter> config(raw_config);

        // Names need an open device; one that cannot be opened keeps no name
        // and so is never chosen, but says why when nothing else is found.
        libusb_device_handle* raw_handle = nullptr;
        int opened = libusb_open(dev, &raw_handle);
        Handle handle(opened == 0 ? raw_handle : nullptr, HandleDeleter());
        if (opened != 0 && unreachable.empty())
            unreachable = "cannot open USB device " + std::to_string(libusb_get_bus_number(dev)) +
                          "/" + std::to_string(libusb_get_device_address(dev)) + ": " +
                          libusb_strerror(opened);
        std::string product = string_descriptor(handle.get(), desc.iProduct);
        // The port path as the kernel writes it: bus, then each hub port.
        uint8_t ports[8];
        int depth = libusb_get_port_numbers(dev, ports, sizeof ports);
        std::string port = std::to_string(libusb_get_bus_number(dev));
        for (int p = 0; p < depth; p++) port += (p ? "." : "-") + std::to_string(ports[p]);
        std::string serial = printable(string_descriptor(handle.get(), desc.iSerialNumber));

        for (int i = 0; i < config->bNumInterfaces; i++) {
            const libusb_interface& iface = config->interface[i];
            if (iface.num_altsetting < 1) continue;
            const libusb_interface_descriptor& alt = iface.altsetting[0];
            if (alt.bInterfaceClass != USB_CLASS_VIDEO ||
                alt.bInterfaceSubClass != USB_SUBCLASS_VIDEO_CONTROL)
                continue;
            std::string name = string_descriptor(handle.get(), alt.iInterface);
            UsbInterface found{printable(name.empty() ? product : name),
                               desc.idVendor,
                               alt.bInterfaceClass,
                               alt.bInterfaceSubClass,
                               alt.bInterfaceNumber,
                               serial.empty() ? port : serial,
                               depth > 0 ? port : std::string(),
                               {}};
            // usbfs refuses class requests to an interface a kernel driver
            // holds (as uvcvideo does whenever video works): say so, rather
            // than fail every request.
            if (is_vuxa_interface(found) &&
                libusb_kernel_driver_active(handle.get(), alt.bInterfaceNumber) == 1) {
                if (unreachable.empty())
                    unreachable = forced_ ? "the kernel's video driver owns the camera's "
                                            "interface; reach it through V4L2 (unset VUXA_BACKEND)"
                                          : "the kernel's video driver owns the camera's "
                                            "interface, but no video node of it could be used";
                continue;
            }
            if (!handle) continue;
            out.push_back(found);
            state_->handles.push_back(handle);
        }
    }
    bool usable = false;
    for (const UsbInterface& it : out) usable = usable || is_vuxa_interface(it);
    if (!usable && !unreachable.empty()) {
        error = unreachable;
        return false;
    }
    return true;
}

bool LibusbPort::open(size_t index, std::string&) {
    if (index >= state_->handles.size()) return false;
    state_->handle = state_->handles[index];
    state_->handles.clear();
    return true;
}

Refusal LibusbPort::refusal(uint32_t status) const {
    switch (static_cast<int32_t>(status)) {
        case LIBUSB_ERROR_NO_DEVICE:
            return Refusal::gone;
        case LIBUSB_ERROR_TIMEOUT:
            return Refusal::timed_out;
        case LIBUSB_ERROR_BUSY:
            return Refusal::busy;
        default:
            return Refusal::camera;
    }
}

uint32_t LibusbPort::control_request(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue,
                                     uint16_t wIndex, uint16_t wLength, uint8_t* data) {
    int n = libusb_control_transfer(state_->handle.get(), bmRequestType, bRequest, wValue, wIndex,
                                    data, wLength, REQUEST_TIMEOUT_MS);
    if (n < 0) return static_cast<uint32_t>(n);
    // Bytes the camera did not send would read as zeros.
    if (n < wLength) return (bmRequestType & 0x80) ? SHORT_READ : SHORT_WRITE;
    return 0;
}
