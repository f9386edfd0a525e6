#include "usb_libusb.h"

#include <dirent.h>
#include <fcntl.h>
#include <libusb.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "sysfs.h"

struct ContextDeleter {
    void operator()(libusb_context* ctx) const { libusb_exit(ctx); }
};
struct HandleDeleter {
    void operator()(libusb_device_handle* h) const { libusb_close(h); }
};

struct LibusbPort::State {
    // One descriptor per listed interface: its device's usbfs node, opened
    // while listing. `open` keeps the chosen one, so requests go to the
    // device that was checked, never to whatever holds its address later.
    std::vector<int> fds;
    std::vector<uint8_t> numbers;  // the interface number of each
    int fd = -1;
    uint8_t number = 0;  // the opened interface's
    // The watch: the control interface's status endpoint (0: none), and the
    // (unit, selector) of each watched control.
    uint8_t status = 0;
    std::vector<std::pair<int, int>> watched;
    std::unique_ptr<libusb_context, ContextDeleter> ctx;
    std::unique_ptr<libusb_device_handle, HandleDeleter> handle;
};

LibusbPort::LibusbPort(bool forced) : forced_(forced), state_(std::make_unique<State>()) {}

LibusbPort::~LibusbPort() {
    state_->handle.reset();  // before its context, and before the node it wraps
    state_->ctx.reset();
    for (int fd : state_->fds)
        if (fd >= 0) ::close(fd);
    if (state_->fd >= 0) ::close(state_->fd);
}

namespace {

const char DEVICES[] = "/sys/bus/usb/devices/";

// What the kernel read of a device it enumerated; the V4L2 backend reads
// the very same text.
std::optional<std::string> attribute(const std::string& entry, const char* name) {
    return sysfs_text(DEVICES + entry + "/" + name);
}

long number_attribute(const std::string& entry, const char* name, int base) {
    std::optional<std::string> text = attribute(entry, name);
    if (!text || text->empty()) return -1;
    char* end = nullptr;
    long v = strtol(text->c_str(), &end, base);
    return *end == '\0' ? v : -1;
}

// The USB devices the kernel knows, by port path ("1-2.3"), each with its
// interfaces ("1-2.3:1.0"), in a stable order.
std::map<std::string, std::vector<std::string>> usb_devices() {
    std::map<std::string, std::vector<std::string>> devices;
    DIR* dir = opendir(DEVICES);
    if (!dir) return devices;  // no USB here at all
    std::vector<std::string> interfaces;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name.empty() || name[0] == '.' || name.rfind("usb", 0) == 0) continue;
        if (name.find(':') == std::string::npos)
            devices[name];
        else
            interfaces.push_back(name);
    }
    closedir(dir);
    for (const std::string& it : interfaces) {
        auto device = devices.find(it.substr(0, it.find(':')));
        if (device != devices.end()) device->second.push_back(it);
    }
    for (auto& [device, its] : devices) std::sort(its.begin(), its.end());
    return devices;
}

// libusb's words for what opening a usbfs node can meet, as its own open says them.
const char* open_error(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return libusb_strerror(LIBUSB_ERROR_ACCESS);
        case ENOENT:
        case ENODEV:
            return libusb_strerror(LIBUSB_ERROR_NO_DEVICE);
        default:
            return libusb_strerror(LIBUSB_ERROR_IO);
    }
}

}  // namespace

// Vuxas found from what the kernel already read: a device of another vendor
// costs one attribute, and of a Vuxa only its usbfs node is opened (to know
// that it can be, and whether a kernel driver holds its interface).
bool LibusbPort::enumerate(std::vector<UsbInterface>& out, std::string& error) {
    std::string unreachable;
    for (const auto& [port, interfaces] : usb_devices()) {
        if (number_attribute(port, "idVendor", 16) != VUXA_VENDOR_ID) continue;
        std::string product = attribute(port, "product").value_or("");
        std::string serial = attribute(port, "serial").value_or("");
        long bus = number_attribute(port, "busnum", 10);
        long address = number_attribute(port, "devnum", 10);
        for (const std::string& entry : interfaces) {
            long klass = number_attribute(entry, "bInterfaceClass", 16);
            long subclass = number_attribute(entry, "bInterfaceSubClass", 16);
            long number = number_attribute(entry, "bInterfaceNumber", 16);
            if (klass != USB_CLASS_VIDEO || subclass != USB_SUBCLASS_VIDEO_CONTROL || number < 0 ||
                number > 255)
                continue;
            UsbInterface found;
            found.name = attribute(entry, "interface").value_or("");
            if (found.name.empty()) found.name = product;
            found.vendor = VUXA_VENDOR_ID;
            found.klass = USB_CLASS_VIDEO;
            found.subclass = USB_SUBCLASS_VIDEO_CONTROL;
            found.number = static_cast<uint8_t>(number);
            found.serial = serial;
            found.port = port;
            if (!is_vuxa_interface(found)) continue;
            char node[32];
            snprintf(node, sizeof node, "/dev/bus/usb/%03ld/%03ld", bus, address);
            int fd = bus < 0 || address < 0 ? -1 : ::open(node, O_RDWR | O_CLOEXEC);
            if (fd < 0) {
                found.error = "cannot open the USB device at port " + port + ": " +
                              open_error(bus < 0 || address < 0 ? ENOENT : errno);
                if (unreachable.empty()) unreachable = found.error;
            }
            // usbfs refuses class requests to an interface a kernel driver
            // holds (as uvcvideo does whenever video works): say so, rather
            // than fail every request.
            usbdevfs_getdriver driver{};
            driver.interface = static_cast<unsigned>(number);
            if (fd >= 0 && ::ioctl(fd, USBDEVFS_GETDRIVER, &driver) == 0 &&
                strcmp(driver.driver, "usbfs") != 0) {
                found.error = forced_ ? "the kernel's video driver owns the camera's interface; "
                                        "reach it through V4L2 (unset VUXA_BACKEND)"
                                      : "the kernel's video driver owns the camera's "
                                        "interface, but no video node of it could be used";
                ::close(std::exchange(fd, -1));
            }
            out.push_back(found);
            state_->fds.push_back(fd);
            state_->numbers.push_back(found.number);
        }
    }
    if (out.empty() && !unreachable.empty()) {
        error = unreachable;
        return false;
    }
    return true;
}

// libusb on the node already checked, without a scan of the bus of its own.
bool LibusbPort::open(size_t index, std::string& error) {
    if (index >= state_->fds.size() || state_->fds[index] < 0) return false;
    state_->fd = std::exchange(state_->fds[index], -1);
    for (int& fd : state_->fds)
        if (fd >= 0) ::close(std::exchange(fd, -1));
    libusb_set_option(nullptr, LIBUSB_OPTION_NO_DEVICE_DISCOVERY);
    libusb_context* ctx = nullptr;
    int r = libusb_init(&ctx);
    if (r == 0) {
        state_->ctx.reset(ctx);
        libusb_device_handle* handle = nullptr;
        r = libusb_wrap_sys_device(ctx, state_->fd, &handle);
        if (r == 0) {
            state_->handle.reset(handle);
            // Claimed, as the kernel expects of a program that talks to an
            // interface; one that another run holds is talked to all the same.
            state_->number = state_->numbers[index];
            libusb_claim_interface(handle, state_->number);
            return true;
        }
    }
    error = std::string("cannot reach the USB device: ") + libusb_strerror(r);
    return false;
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

// The camera's status endpoint, where its control interface has one: an
// interrupt IN endpoint that says which control changed.
bool LibusbPort::watch(const std::vector<std::pair<int, int>>& controls) {
    state_->watched = controls;
    state_->status = 0;
    libusb_config_descriptor* config = nullptr;
    if (!state_->handle ||
        libusb_get_active_config_descriptor(libusb_get_device(state_->handle.get()), &config) != 0)
        return false;
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        if (config->interface[i].num_altsetting < 1) continue;
        const libusb_interface_descriptor& alt = config->interface[i].altsetting[0];
        if (alt.bInterfaceNumber != state_->number) continue;
        for (int e = 0; e < alt.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& ep = alt.endpoint[e];
            if ((ep.bmAttributes & 0x03) == LIBUSB_TRANSFER_TYPE_INTERRUPT &&
                (ep.bEndpointAddress & LIBUSB_ENDPOINT_IN))
                state_->status = ep.bEndpointAddress;
        }
    }
    libusb_free_config_descriptor(config);
    return state_->status != 0;
}

// One status packet, or half a second of none (the caller then looks at
// whether it should end): a control's value change names its unit and
// selector (UVC's status type 1, attribute 0).
bool LibusbPort::await(std::vector<size_t>& changed, int) {
    changed.clear();
    uint8_t packet[64];
    int got = 0;
    int r = libusb_interrupt_transfer(state_->handle.get(), state_->status, packet, sizeof packet,
                                      &got, 500);
    if (r == LIBUSB_ERROR_TIMEOUT || r == LIBUSB_ERROR_INTERRUPTED) return true;
    if (r != 0) return false;
    if (got >= 6 && (packet[0] & 0x0F) == 1 && packet[2] == 0 && packet[4] == 0)
        for (size_t i = 0; i < state_->watched.size(); ++i)
            if (state_->watched[i] == std::pair<int, int>{packet[1], packet[3]})
                changed.push_back(i);
    return true;
}
