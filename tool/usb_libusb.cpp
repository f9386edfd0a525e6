#include "usb_libusb.h"

#include <libusb.h>

#include <optional>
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

// UTF-8 of UTF-16LE code units; a lone surrogate becomes U+FFFD.
static std::string utf8_of_utf16(const unsigned char* units, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; i++) {
        uint32_t c = units[2 * i] | units[2 * i + 1] << 8;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count) {
            uint32_t low = units[2 * i + 2] | units[2 * i + 3] << 8;
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i++;
            }
        }
        if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A device's strings, whole (as the kernel keeps them in sysfs), so that
// every backend makes the same text of them.
struct Strings {
    libusb_device_handle* handle;
    uint16_t language = 0;  // the device's first language; 0 until asked

    std::string get(uint8_t index) {
        if (!handle || index == 0) return {};
        unsigned char buf[255];
        if (language == 0) {
            int n = libusb_get_string_descriptor(handle, 0, 0, buf, sizeof buf);
            if (n < 4 || buf[1] != LIBUSB_DT_STRING) return {};
            language = static_cast<uint16_t>(buf[2] | buf[3] << 8);
        }
        int n = libusb_get_string_descriptor(handle, index, language, buf, sizeof buf);
        // The length the descriptor claims is the device's word: within what came.
        if (n < 2 || buf[1] != LIBUSB_DT_STRING || buf[0] < 2 || buf[0] > n) return {};
        return utf8_of_utf16(buf + 2, static_cast<size_t>(buf[0] - 2) / 2);
    }
};

// What the kernel read of a device it enumerated (Linux keeps its strings in
// sysfs): no request to the device, and the very text the V4L2 backend
// reads. None where the kernel has no such attribute.
static std::optional<std::string> sysfs_attribute(const std::string& entry, const char* name) {
    if (entry.empty()) return std::nullopt;
    std::string path = "/sys/bus/usb/devices/" + entry + "/" + name;
    FILE* f = fopen(path.c_str(), "re");
    if (!f) return std::nullopt;
    char buf[256];
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    std::string text(buf, n);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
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

        // The port path as the kernel writes it: bus, then each hub port.
        uint8_t ports[8];
        int depth = libusb_get_port_numbers(dev, ports, sizeof ports);
        std::string port = std::to_string(libusb_get_bus_number(dev));
        for (int p = 0; p < depth; p++) port += (p ? "." : "-") + std::to_string(ports[p]);
        if (depth <= 0) port.clear();

        // Names need an open device. One that cannot be opened is named from
        // what the kernel read of it; if that says it is a Vuxa it is listed
        // with the reason, else the reason is told only when nothing is found.
        libusb_device_handle* raw_handle = nullptr;
        int opened = libusb_open(dev, &raw_handle);
        Handle handle(opened == 0 ? raw_handle : nullptr, HandleDeleter());
        std::string refused;
        if (opened != 0) {
            refused = "cannot open the USB device at port " +
                      (port.empty() ? std::to_string(libusb_get_bus_number(dev)) + "/" +
                                          std::to_string(libusb_get_device_address(dev))
                                    : port) +
                      ": " + libusb_strerror(opened);
            if (unreachable.empty()) unreachable = refused;
        }
        // The kernel's copy where it has one; the device is asked only for
        // what it lacks.
        Strings strings{handle.get()};
        auto text = [&](const std::string& entry, const char* attribute, uint8_t index) {
            if (index == 0) return std::string();
            return sysfs_attribute(entry, attribute).value_or(strings.get(index));
        };
        std::string product = text(port, "product", desc.iProduct);
        std::string serial = text(port, "serial", desc.iSerialNumber);

        for (int i = 0; i < config->bNumInterfaces; i++) {
            const libusb_interface& iface = config->interface[i];
            if (iface.num_altsetting < 1) continue;
            const libusb_interface_descriptor& alt = iface.altsetting[0];
            if (alt.bInterfaceClass != USB_CLASS_VIDEO ||
                alt.bInterfaceSubClass != USB_SUBCLASS_VIDEO_CONTROL)
                continue;
            std::string entry = port.empty()
                                    ? std::string()
                                    : port + ":" + std::to_string(config->bConfigurationValue) +
                                          "." + std::to_string(alt.bInterfaceNumber);
            std::string name = text(entry, "interface", alt.iInterface);
            UsbInterface found;
            found.name = name.empty() ? product : name;
            found.vendor = desc.idVendor;
            found.klass = alt.bInterfaceClass;
            found.subclass = alt.bInterfaceSubClass;
            found.number = alt.bInterfaceNumber;
            found.serial = serial;
            found.port = port;
            if (!is_vuxa_interface(found)) continue;
            found.error = refused;
            // usbfs refuses class requests to an interface a kernel driver
            // holds (as uvcvideo does whenever video works): say so, rather
            // than fail every request.
            if (handle && libusb_kernel_driver_active(handle.get(), alt.bInterfaceNumber) == 1)
                found.error = forced_ ? "the kernel's video driver owns the camera's interface; "
                                        "reach it through V4L2 (unset VUXA_BACKEND)"
                                      : "the kernel's video driver owns the camera's "
                                        "interface, but no video node of it could be used";
            out.push_back(found);
            state_->handles.push_back(found.error.empty() ? handle : nullptr);
        }
    }
    if (out.empty() && !unreachable.empty()) {
        error = unreachable;
        return false;
    }
    return true;
}

bool LibusbPort::open(size_t index, std::string&) {
    if (index >= state_->handles.size() || !state_->handles[index]) return false;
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
