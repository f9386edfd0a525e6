#include "usb_v4l2.h"

#include "device_text.h"
#include "sysfs.h"
#include "vuxactl.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/usb/video.h>
#include <linux/uvcvideo.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// How a control's V4L2 values stand for its UVC values.
enum class Values {
    plain,   // the same number
    aeMenu,  // a menu index for the auto-exposure mode bitmap
};

// One row per control the driver maps; pan and tilt are two V4L2 controls
// over one UVC control. Booleans and menus answer no GET_MIN or GET_MAX,
// like the camera behind them; but where the driver's menu offers fewer
// choices than the UVC control has (the power line's Auto below UVC 1.5),
// its bounds are the range, so that nobody offers what cannot be chosen.
struct Mapping {
    uint8_t unit, selector;
    uint32_t cid[2];
    bool ranged;
    Values values;
    int64_t choices = 0;  // a menu's UVC choices, 0 to choices - 1
};

constexpr Mapping MAPPINGS[] = {
    {1, 0x08, {V4L2_CID_FOCUS_AUTO, 0}, false, Values::plain},
    {1, 0x06, {V4L2_CID_FOCUS_ABSOLUTE, 0}, true, Values::plain},
    {1, 0x02, {V4L2_CID_EXPOSURE_AUTO, 0}, false, Values::aeMenu},
    {1, 0x04, {V4L2_CID_EXPOSURE_ABSOLUTE, 0}, true, Values::plain},
    {1, 0x09, {V4L2_CID_IRIS_ABSOLUTE, 0}, true, Values::plain},
    {1, 0x0B, {V4L2_CID_ZOOM_ABSOLUTE, 0}, true, Values::plain},
    {1, 0x0D, {V4L2_CID_PAN_ABSOLUTE, V4L2_CID_TILT_ABSOLUTE}, true, Values::plain},
    {5, 0x02, {V4L2_CID_BRIGHTNESS, 0}, true, Values::plain},
    {5, 0x03, {V4L2_CID_CONTRAST, 0}, true, Values::plain},
    {5, 0x07, {V4L2_CID_SATURATION, 0}, true, Values::plain},
    {5, 0x08, {V4L2_CID_SHARPNESS, 0}, true, Values::plain},
    {5, 0x04, {V4L2_CID_GAIN, 0}, true, Values::plain},
    {5, 0x0B, {V4L2_CID_AUTO_WHITE_BALANCE, 0}, false, Values::plain},
    {5, 0x0A, {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 0}, true, Values::plain},
    {5, 0x05, {V4L2_CID_POWER_LINE_FREQUENCY, 0}, false, Values::plain, 4},
};

// V4L2_EXPOSURE_AUTO, _MANUAL, _SHUTTER_PRIORITY, _APERTURE_PRIORITY as UVC
// auto-exposure mode bits.
constexpr int64_t AE_BITS[] = {2, 1, 4, 8};

const Mapping* mapping_for(int unit, int selector) {
    for (const Mapping& m : MAPPINGS)
        if (m.unit == unit && m.selector == selector) return &m;
    return nullptr;
}

int64_t to_uvc(const Mapping& m, int64_t v) {
    if (m.values == Values::aeMenu) return v >= 0 && v < 4 ? AE_BITS[v] : 0;
    return v;
}

bool to_v4l2(const Mapping& m, int64_t v, int64_t* out) {
    if (m.values != Values::aeMenu) {
        *out = v;
        return true;
    }
    for (int64_t i = 0; i < 4; i++)
        if (AE_BITS[i] == v) {
            *out = i;
            return true;
        }
    return false;
}

uint32_t failure(int error) {
    return static_cast<uint32_t>(-error);
}

int xioctl(int fd, unsigned long request, void* arg) {
    int r;
    do r = ::ioctl(fd, request, arg);
    while (r < 0 && errno == EINTR);
    return r;
}

// Whether the driver offers `value` for the control: for a menu, one of
// its items; anything else is the driver's to clamp.
bool offered(int fd, uint32_t cid, int64_t value) {
    v4l2_query_ext_ctrl q{};
    q.id = cid;
    if (xioctl(fd, VIDIOC_QUERY_EXT_CTRL, &q) != 0) return true;  // the write will say
    if (q.type != V4L2_CTRL_TYPE_MENU && q.type != V4L2_CTRL_TYPE_INTEGER_MENU) return true;
    if (value < q.minimum || value > q.maximum) return false;
    v4l2_querymenu item{};
    item.id = cid;
    item.index = static_cast<uint32_t>(value);
    return xioctl(fd, VIDIOC_QUERYMENU, &item) == 0;
}

// The tool's own row for a control, whose wire form (size, sign, pair) the
// UVC data takes.
const ctl* row_for(int unit, int selector) {
    for (const ctl& row : CTLS)
        if (row.unit == unit && row.selector == selector) return &row;
    return nullptr;
}

// UVC data of `length` bytes, as the tool encodes it. A driver's answer that
// the control's bytes cannot hold is no answer: wrapped, it would read as
// another value.
uint32_t put(const ctl& row, const int64_t vals[2], uint8_t* data, uint16_t length) {
    int64_t lo, hi;
    if (!fits_wire(&row, vals, &lo, &hi)) return failure(ERANGE);
    uint8_t wire[8];
    encode_vals(&row, vals, wire);
    memcpy(data, wire, length);
    return 0;
}

std::string read_attribute(const std::string& path) {
    return sysfs_text(path).value_or("");
}

// Where an interface is, from the name of its sysfs entry ("1-2.3:1.0"):
// the port path of its device and its interface number. Nothing for a
// node whose device is no USB interface.
struct Place {
    std::string port;
    uint8_t number = 0;
};

Place interface_place(const std::string& link) {
    char target[512];
    ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) return {};
    target[n] = '\0';
    const char* name = strrchr(target, '/');
    name = name ? name + 1 : target;
    unsigned bus = 0, config = 0, number = 0;
    char ports[64];
    char tail;
    if (sscanf(name, "%u-%63[0-9.]:%u.%u%c", &bus, ports, &config, &number, &tail) != 4 ||
        number > 255)
        return {};
    return {std::to_string(bus) + "-" + ports, static_cast<uint8_t>(number)};
}

// What an interface's uevent says of it: PRODUCT=vendor/product/release in
// hexadecimal, INTERFACE=class/subclass/protocol in decimal. -1 for what it
// does not say.
struct Uevent {
    long vendor = -1, klass = -1, subclass = -1;
};

Uevent read_uevent(const std::string& path) {
    Uevent event;
    FILE* f = fopen(path.c_str(), "re");
    if (!f) return event;
    char line[256];
    while (fgets(line, sizeof line, f)) {
        unsigned a = 0, b = 0;
        if (sscanf(line, "PRODUCT=%x/", &a) == 1 && a <= 0xFFFF) event.vendor = a;
        if (sscanf(line, "INTERFACE=%u/%u/", &a, &b) == 2 && a <= 255 && b <= 255) {
            event.klass = a;
            event.subclass = b;
        }
    }
    fclose(f);
    return event;
}

// videoN in numeric order, as the kernel numbered them.
std::vector<int> video_nodes(const char* dir_path) {
    std::vector<int> numbers;
    DIR* dir = opendir(dir_path);
    if (!dir) return numbers;
    while (dirent* e = readdir(dir)) {
        int n;
        char tail;
        if (sscanf(e->d_name, "video%d%c", &n, &tail) == 1 && n >= 0) numbers.push_back(n);
    }
    closedir(dir);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

}  // namespace

V4l2Port::~V4l2Port() {
    for (int fd : fds_)
        if (fd >= 0) ::close(fd);
}

// What a user refused the video node can do: with the package's udev rule
// the camera is given to whoever is logged in at the machine; without it,
// the video group is the way.
static std::string access_hint() {
    for (const char* dir :
         {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d"})
        if (access((std::string(dir) + "/60-vuxa-control.rules").c_str(), F_OK) == 0)
            return " (the camera is given to whoever is logged in at this machine: log in "
                   "there, or join the video group)";
    return " (join the video group and log in again, or install the vuxa-control package, "
           "which gives the camera to whoever is logged in at the machine)";
}

// The node as the kernel numbered it, opened and checked to be that very
// device (the number may have passed to another since sysfs was read: its
// device number and the driver's bus info, which ends with the USB port
// path, must match) and a capture node of the UVC driver. Returns the
// descriptor, or -1 with `why` saying what it is instead (empty for a
// node that is simply not a capture node, as the metadata node beside it).
static int open_capture_node(const std::string& node, const std::string& dev_attr,
                             const std::string& devpath, std::string& why) {
    int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        why = "cannot open " + node + ": " + strerror(error) +
              (error == EACCES || error == EPERM ? access_hint() : "");
        return -1;
    }
    unsigned major_number = 0, minor_number = 0;
    struct stat st = {};
    bool same = sscanf(dev_attr.c_str(), "%u:%u", &major_number, &minor_number) == 2 &&
                fstat(fd, &st) == 0 &&
                (!S_ISCHR(st.st_mode) ||  // an emulated node has no device number to compare
                 (major(st.st_rdev) == major_number && minor(st.st_rdev) == minor_number));
    v4l2_capability cap{};
    if (same && xioctl(fd, VIDIOC_QUERYCAP, &cap) != 0) {
        why = "cannot query " + node + ": " + strerror(errno);
        ::close(fd);
        return -1;
    }
    std::string tail = "-" + devpath;
    std::string bus(reinterpret_cast<const char*>(cap.bus_info),
                    strnlen(reinterpret_cast<const char*>(cap.bus_info), sizeof cap.bus_info));
    same = same && !devpath.empty() && bus.size() > tail.size() &&
           bus.compare(bus.size() - tail.size(), tail.size(), tail) == 0;
    std::string driver(reinterpret_cast<const char*>(cap.driver),
                       strnlen(reinterpret_cast<const char*>(cap.driver), sizeof cap.driver));
    bool capture = (cap.capabilities & V4L2_CAP_DEVICE_CAPS ? cap.device_caps : cap.capabilities) &
                   V4L2_CAP_VIDEO_CAPTURE;
    if (same && driver == "uvcvideo" && capture) return fd;
    ::close(fd);
    if (!same)
        why = node + " now belongs to another device";
    else if (driver != "uvcvideo")
        why =
            node + " is driven by '" + device_text(driver) + "', not by the UVC driver (uvcvideo)";
    else
        why.clear();  // the metadata node beside the capture node
    return -1;
}

bool V4l2Port::enumerate(std::vector<UsbInterface>& out, std::string&) {
    const char* classes = "/sys/class/video4linux";
    // Each camera with no usable node so far, with why (empty while all its
    // nodes were only not capture nodes).
    std::vector<UsbInterface> unusable;
    for (int n : video_nodes(classes)) {
        // The node's device is the video control interface the driver bound,
        // named by its place ("1-2.3:1.0": port, configuration, interface);
        // its uevent says vendor and class in one read, its parent is the
        // USB device.
        std::string base = std::string(classes) + "/video" + std::to_string(n);
        std::string iface = base + "/device/";
        Place place = interface_place(base + "/device");
        Uevent event = read_uevent(iface + "uevent");
        if (place.port.empty() || event.vendor < 0 || event.klass < 0 || event.subclass < 0)
            continue;
        UsbInterface found;
        found.vendor = static_cast<uint16_t>(event.vendor);
        found.klass = static_cast<uint8_t>(event.klass);
        found.subclass = static_cast<uint8_t>(event.subclass);
        found.number = place.number;
        if (found.vendor != VUXA_VENDOR_ID || found.klass != USB_CLASS_VIDEO ||
            found.subclass != USB_SUBCLASS_VIDEO_CONTROL)
            continue;
        // uvcvideo numbers a camera's nodes from 0 in the order it makes
        // them: its capture node first, the metadata node beside it next.
        // Only the first needs opening.
        std::string index = read_attribute(base + "/index");
        if (!index.empty() && index != "0") continue;
        found.name = read_attribute(iface + "interface");
        if (found.name.empty()) found.name = read_attribute(iface + "../product");
        if (!is_vuxa_interface(found)) continue;
        found.port = device_text(place.port);
        std::string devpath = place.port.substr(place.port.find('-') + 1);
        found.serial = read_attribute(iface + "../serial");
        found.node = "/dev/video" + std::to_string(n);
        int fd = open_capture_node(found.node, read_attribute(base + "/dev"), devpath, found.error);
        if (fd >= 0) {
            out.push_back(found);
            fds_.push_back(fd);
            descriptors_.push_back(iface + "../descriptors");
            continue;
        }
        // Said once per camera, and only if none of its nodes can be used.
        auto known = std::find_if(unusable.begin(), unusable.end(), [&](const UsbInterface& it) {
            return camera_place(it) == camera_place(found);
        });
        if (known == unusable.end())
            unusable.push_back(found);
        else if (known->error.empty())
            known->error = found.error;
    }
    for (UsbInterface& it : unusable) {
        bool reached = false;
        for (const UsbInterface& usable : out)
            reached = reached || camera_place(usable) == camera_place(it);
        if (reached) continue;
        if (it.error.empty()) it.error = it.node + " is not a video capture node";
        out.push_back(it);
        fds_.push_back(-1);
        descriptors_.emplace_back();
    }
    return true;
}

// The UVC version of the camera's video control interface header, as the
// descriptors Linux read at the plug give it (sysfs), in BCD; 0 if unknown.
static unsigned uvc_version_in(const std::string& path) {
    FILE* f = fopen(path.c_str(), "re");
    if (!f) return 0;
    unsigned char buf[4096];
    size_t n = fread(buf, 1, sizeof buf, f);
    fclose(f);
    bool control = false;  // within the video control interface
    for (size_t at = 0; at + 2 <= n && buf[at] >= 2 && at + buf[at] <= n; at += buf[at]) {
        const unsigned char* d = buf + at;
        if (d[1] == 0x04 && d[0] >= 7)  // an interface
            control = d[5] == USB_CLASS_VIDEO && d[6] == USB_SUBCLASS_VIDEO_CONTROL;
        else if (control && d[1] == 0x24 && d[0] >= 5 && d[2] == 0x01)  // its header
            return d[3] | d[4] << 8;
    }
    return 0;
}

bool V4l2Port::open(size_t index, std::string&) {
    if (index >= fds_.size() || fds_[index] < 0) return false;
    // The descriptor discovery checked; the others are not needed.
    fd_ = std::exchange(fds_[index], -1);
    for (int& fd : fds_)
        if (fd >= 0) ::close(std::exchange(fd, -1));
    uvc_version_ = uvc_version_in(descriptors_[index]);
    return true;
}

// uvcvideo passes on the camera's reason for a stall (its request error
// code) as an errno: not ready EBUSY, wrong state EILSEQ (Linux 6.1) or
// EACCES (6.12), out of range ERANGE, an invalid value EINVAL; an invalid
// unit, control or request is EIO (a fault of the camera's firmware, to the
// driver), no reason EPIPE. A camera pulled out mid-request fails it with
// ESHUTDOWN. EACCES is also the driver's own answer, on every kernel, for a
// control its automatic mode holds (flagged inactive; nothing is sent), and
// EINVAL for a control it does not have: the control's own flags tell them
// apart. The camera's wrong state is reported as 6.1 gave it.
uint32_t V4l2Port::refused(int error, uint32_t cid) const {
    if (error != EACCES && error != EINVAL) return failure(error);
    v4l2_query_ext_ctrl q{};
    q.id = cid;
    if (xioctl(fd_, VIDIOC_QUERY_EXT_CTRL, &q) != 0)
        return errno == EINVAL ? ABSENT : failure(error);
    if (error == EACCES && !(q.flags & (V4L2_CTRL_FLAG_INACTIVE | V4L2_CTRL_FLAG_READ_ONLY |
                                        V4L2_CTRL_FLAG_WRITE_ONLY)))
        return failure(EILSEQ);
    return failure(error);
}

Refusal V4l2Port::refusal(uint32_t status) const {
    if (status == NOT_CARRIED) return Refusal::not_carried;
    if (status == DRIVER_REFUSED) return Refusal::driver;
    if (status == PRIORITY) return Refusal::busy;
    if (status == ABSENT) return Refusal::absent;
    switch (-static_cast<int32_t>(status)) {
        case ENODEV:
        case ESHUTDOWN:
            return Refusal::gone;
        case ETIMEDOUT:
            return Refusal::timed_out;
        case EBUSY:
            return Refusal::not_ready;
        case EILSEQ:
            return Refusal::wrong_state;
        case ERANGE:
            return Refusal::out_of_range;
        case EINVAL:
            return Refusal::invalid;
        default:
            return Refusal::camera;
    }
}

uint32_t V4l2Port::control_request(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue,
                                   uint16_t wIndex, uint16_t wLength, uint8_t* data) {
    bool get = (bmRequestType & 0x80) != 0;
    int unit = wIndex >> 8, selector = wValue >> 8;
    const Mapping* m = mapping_for(unit, selector);
    if (!m) {
        // No standard control: the driver reaches extension units raw, and
        // only those.
        uvc_xu_control_query query{};
        query.unit = static_cast<uint8_t>(unit);
        query.selector = static_cast<uint8_t>(selector);
        query.query = bRequest;
        query.size = wLength;
        query.data = data;
        return xioctl(fd_, UVCIOC_CTRL_QUERY, &query) == 0 ? 0 : failure(errno);
    }
    const ctl* row = row_for(unit, selector);
    int count = m->cid[1] ? 2 : 1;
    bool fits = bRequest == UVC_GET_INFO ? wLength == 1 : row && wLength == row->size;
    if (!fits) return NOT_CARRIED;

    if (bRequest == UVC_GET_CUR || bRequest == UVC_SET_CUR) {
        v4l2_ext_control controls[2]{};
        v4l2_ext_controls request{};
        request.which = V4L2_CTRL_WHICH_CUR_VAL;
        request.count = static_cast<uint32_t>(count);
        request.controls = controls;
        for (int i = 0; i < count; i++) controls[i].id = m->cid[i];
        if (get) {
            if (xioctl(fd_, VIDIOC_G_EXT_CTRLS, &request) != 0) return refused(errno, m->cid[0]);
            int64_t vals[2] = {to_uvc(*m, controls[0].value), controls[1].value};
            return put(*row, vals, data, wLength);
        }
        uint8_t wire[8] = {0};
        memcpy(wire, data, wLength);
        int64_t vals[2] = {0, 0};
        decode_vals(row, wire, vals);
        int64_t first;
        if (!to_v4l2(*m, vals[0], &first)) return NOT_CARRIED;
        if (first < INT32_MIN || first > INT32_MAX) return NOT_CARRIED;
        if (!offered(fd_, m->cid[0], first)) return DRIVER_REFUSED;
        controls[0].value = static_cast<int32_t>(first);
        controls[1].value = static_cast<int32_t>(vals[1]);
        // Both halves of pan and tilt go in one call, as one UVC write.
        if (xioctl(fd_, VIDIOC_S_EXT_CTRLS, &request) == 0) return 0;
        int error = errno;
        // EBUSY is also the driver's answer while another program holds a
        // higher priority on the node than ours.
        v4l2_priority held = V4L2_PRIORITY_DEFAULT;
        if (error == EBUSY && xioctl(fd_, VIDIOC_G_PRIORITY, &held) == 0 &&
            held > V4L2_PRIORITY_DEFAULT)
            return PRIORITY;
        return refused(error, m->cid[0]);
    }
    if (get && bRequest != UVC_GET_LEN) {
        if ((bRequest == UVC_GET_MIN || bRequest == UVC_GET_MAX) && !m->ranged) {
            v4l2_query_ext_ctrl q{};
            q.id = m->cid[0];
            if (m->choices && xioctl(fd_, VIDIOC_QUERY_EXT_CTRL, &q) != 0)
                return refused(errno, m->cid[0]);
            if (!m->choices || q.maximum >= m->choices - 1) return failure(EINVAL);
            int64_t vals[2] = {bRequest == UVC_GET_MIN ? q.minimum : q.maximum, 0};
            return put(*row, vals, data, wLength);
        }
        int64_t vals[2] = {0, 0};
        // One control at a time, so that one failing never hides another.
        for (int i = 0; i < count; i++) {
            v4l2_query_ext_ctrl q{};
            q.id = m->cid[i];
            if (xioctl(fd_, VIDIOC_QUERY_EXT_CTRL, &q) != 0) return refused(errno, q.id);
            switch (bRequest) {
                case UVC_GET_MIN:
                    vals[i] = q.minimum;
                    break;
                case UVC_GET_MAX:
                    vals[i] = q.maximum;
                    break;
                case UVC_GET_DEF:
                    vals[i] = to_uvc(*m, q.default_value);
                    break;
                case UVC_GET_INFO:
                    data[0] = q.flags & V4L2_CTRL_FLAG_READ_ONLY ? 0x01 : 0x03;
                    return 0;
                case UVC_GET_RES:
                    if (m->values == Values::aeMenu) {
                        // The modes the camera offers: the menu's valid entries.
                        vals[i] = 0;
                        for (int64_t index = q.minimum; index <= q.maximum && index < 4; index++) {
                            v4l2_querymenu item{};
                            item.id = q.id;
                            item.index = static_cast<uint32_t>(index);
                            if (xioctl(fd_, VIDIOC_QUERYMENU, &item) == 0)
                                vals[i] |= AE_BITS[index];
                        }
                    } else {
                        vals[i] = static_cast<int64_t>(q.step);
                    }
                    break;
                default:
                    return NOT_CARRIED;
            }
        }
        return put(*row, vals, data, wLength);
    }
    return NOT_CARRIED;
}

bool V4l2Port::watch(const std::vector<std::pair<int, int>>& controls) {
    watched_.clear();
    unevented_.clear();
    for (size_t i = 0; i < controls.size(); ++i) {
        const Mapping* m = mapping_for(controls[i].first, controls[i].second);
        size_t before = watched_.size();
        for (int half = 0; m && half < (m->cid[1] ? 2 : 1); ++half) {
            v4l2_event_subscription sub{};
            sub.type = V4L2_EVENT_CTRL;
            sub.id = m->cid[half];
            // A control the driver did not make for this camera has none.
            if (xioctl(fd_, VIDIOC_SUBSCRIBE_EVENT, &sub) == 0) watched_.emplace_back(sub.id, i);
        }
        if (watched_.size() == before) unevented_.push_back(i);
    }
    return fd_ >= 0;
}

bool V4l2Port::await(std::vector<size_t>& changed, int reader) {
    changed.clear();
    pollfd p[2] = {{fd_, POLLPRI, 0}, {reader, 0, 0}};
    int ready = ::poll(p, 2, -1);
    if (ready < 0) return errno == EINTR;
    if (p[1].revents) return true;  // nobody reads what it says any more
    // A node whose device went is hung up, its events with it.
    if (p[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
    v4l2_event event{};
    errno = 0;
    while (xioctl(fd_, VIDIOC_DQEVENT, &event) == 0) {
        for (const auto& [id, index] : watched_)
            if (id == event.id && std::find(changed.begin(), changed.end(), index) == changed.end())
                changed.push_back(index);
        if (event.pending == 0) break;
    }
    // A change made elsewhere may have moved them too, as a shot preset
    // moves the lens before the focus.
    if (!changed.empty())
        for (size_t index : unevented_) changed.push_back(index);
    return errno != ENODEV || !changed.empty();
}
