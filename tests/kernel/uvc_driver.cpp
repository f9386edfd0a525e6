/*
 * Turns V4L2 control ioctls on the emulated video node into UVC control requests to the camera,
 * and the answers back into V4L2 structures. A request enters at ioctl(), which looks standard
 * controls up in the CONTROLS table and hands them to query() or extControls(); those work through
 * range(), fit() and value() down to uvc(), which answers from the cache or sends the request. Raw
 * extension unit queries skip the table and go to uvc() with a control made up on the spot. The
 * cache is shared by these steps without a lock, so ioctl() must run on one thread at a time;
 * errors travel up as positive errno values.
 */
#include "uvc_driver.h"

#include "simulated_port.h"

#include <linux/usb/video.h>
#include <linux/uvcvideo.h>
#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

#include "usb_port.h"

namespace kernel {

// Both menu types show V4L2 an index. A menu value goes to the camera unchanged, while an aeMenu
// value is a single bit on the wire and is translated through AE_BITS in value() and fit().
enum class Type { integer, boolean, aeMenu, menu };

// The driver's mapping of this camera's controls, in V4L2 id order.
struct Control {
    uint32_t id;
    const char* name;
    Type type;
    // The size is the length of the transfer itself, so pan and tilt each carry 8, the size of the
    // whole pair, and not the 4 bytes of their own half.
    uint8_t unit, selector, size;
    int half;  // -1: the whole UVC control; 0 or 1: a 32-bit half of a pair
    bool is_signed;
    // It must name a row of CONTROLS, because inactive() dereferences the result of find() without
    // a check.
    uint32_t master;  // the automatic control that owns this one, or 0
    int64_t manual;   // the master's value that hands this one to the user
};

namespace {

// Rows with the same unit and selector are one control to the camera: pan and tilt share unit 1,
// selector 0x0D, and differ only in their half. Exposure time is open to the user when its master
// reads manual, white balance temperature and focus when theirs read 0.
constexpr Control CONTROLS[] = {
    {V4L2_CID_BRIGHTNESS, "Brightness", Type::integer, 5, 0x02, 2, -1, true, 0, 0},
    {V4L2_CID_CONTRAST, "Contrast", Type::integer, 5, 0x03, 2, -1, false, 0, 0},
    {V4L2_CID_SATURATION, "Saturation", Type::integer, 5, 0x07, 2, -1, false, 0, 0},
    {V4L2_CID_AUTO_WHITE_BALANCE, "White Balance, Automatic", Type::boolean, 5, 0x0B, 1, -1, false,
     0, 0},
    {V4L2_CID_GAIN, "Gain", Type::integer, 5, 0x04, 2, -1, false, 0, 0},
    {V4L2_CID_POWER_LINE_FREQUENCY, "Power Line Frequency", Type::menu, 5, 0x05, 1, -1, false, 0,
     0},
    {V4L2_CID_WHITE_BALANCE_TEMPERATURE, "White Balance Temperature", Type::integer, 5, 0x0A, 2, -1,
     false, V4L2_CID_AUTO_WHITE_BALANCE, 0},
    {V4L2_CID_SHARPNESS, "Sharpness", Type::integer, 5, 0x08, 2, -1, false, 0, 0},
    {V4L2_CID_EXPOSURE_AUTO, "Auto Exposure", Type::aeMenu, 1, 0x02, 1, -1, false, 0, 0},
    {V4L2_CID_EXPOSURE_ABSOLUTE, "Exposure Time, Absolute", Type::integer, 1, 0x04, 4, -1, false,
     V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL},
    {V4L2_CID_PAN_ABSOLUTE, "Pan, Absolute", Type::integer, 1, 0x0D, 8, 0, true, 0, 0},
    {V4L2_CID_TILT_ABSOLUTE, "Tilt, Absolute", Type::integer, 1, 0x0D, 8, 1, true, 0, 0},
    {V4L2_CID_FOCUS_ABSOLUTE, "Focus, Absolute", Type::integer, 1, 0x06, 2, -1, false,
     V4L2_CID_FOCUS_AUTO, 0},
    {V4L2_CID_FOCUS_AUTO, "Focus, Automatic Continuous", Type::boolean, 1, 0x08, 1, -1, false, 0,
     0},
    {V4L2_CID_IRIS_ABSOLUTE, "Iris, Absolute", Type::integer, 1, 0x09, 2, -1, false, 0, 0},
    {V4L2_CID_ZOOM_ABSOLUTE, "Zoom, Absolute", Type::integer, 1, 0x0B, 2, -1, false, 0, 0},
};

// Menu index to UVC auto-exposure mode bit: auto, manual, shutter, aperture.
constexpr int64_t AE_BITS[] = {2, 1, 4, 8};
// Indexed by menu index, so the order must match AE_BITS.
const char* const AE_NAMES[] = {"Auto Mode", "Manual Mode", "Shutter Priority Mode",
                                "Aperture Priority Mode"};
// Needs four entries even though the last is offered by UVC version: VIDIOC_QUERYMENU admits
// indexes up to 3 and leaves the rest to the menu mask.
const char* const POWER_LINE_NAMES[] = {"Disabled", "50 Hz", "60 Hz", "Auto"};

// The extension unit the camera's descriptors declare (its power zoom).
constexpr uint8_t EXTENSION_UNIT = 10;

// Null for an id outside the table, which callers handling ids from a request turn into EINVAL.
const Control* find(uint32_t id) {
    for (const Control& c : CONTROLS)
        if (c.id == id) return &c;
    return nullptr;
}

// Where a control's value lies in the eight bytes that hold any control:
// its offset and size, none past their end.
struct Span {
    int offset, size;
};
// Tilt, half 1, gives offset 4 and size 4; brightness, half -1 and two bytes long, gives offset 0
// and size 2. The clamps hold the byte loops below inside the eight-byte buffer whatever a row
// says.
Span spanOf(const Control& c) {
    Span span = c.half >= 0 ? Span{4 * c.half, 4} : Span{0, c.size};
    span.offset = std::clamp(span.offset, 0, 8);
    span.size = std::clamp(span.size, 0, 8 - span.offset);
    return span;
}

// Assembles the little-endian bytes, then extends the sign by hand, since a two-byte value sits in
// a 64-bit integer. Brightness bytes F6 FF give 0xFFF6; bit 15 is set, so the upper 48 bits are
// filled and the result is -10. Halves of a pair count as signed whatever their row says.
int64_t fromBytes(const uint8_t (&data)[8], const Control& c) {
    const auto [offset, size] = spanOf(c);
    bool sign = c.is_signed || c.half >= 0;
    uint64_t u = 0;
    for (int i = 0; i < size; i++) u |= uint64_t{data[offset + i]} << (8 * i);
    // The bounds on size keep both shifts legal: a shift by 64, or by a negative count, is
    // undefined.
    if (sign && size > 0 && size < 8 && (u >> (8 * size - 1)) & 1) u |= ~uint64_t{0} << (8 * size);
    return static_cast<int64_t>(u);
}

// Writes the control's own span and leaves the other bytes alone, which lets extControls() merge
// pan and tilt in one buffer. Tilt -3600 puts F0 F1 FF FF in bytes 4 to 7.
void toBytes(uint8_t (&data)[8], const Control& c, int64_t value) {
    const auto [offset, size] = spanOf(c);
    for (int i = 0; i < size; i++)
        data[offset + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

// Where the driver keeps the camera's answer to `request` for `c`.
uint32_t cacheKey(const Control& c, uint8_t request) {
    // Brightness (unit 5, selector 0x02) with GET_MIN (0x82) gives 0x050282. The half is left out,
    // so pan and tilt share one kept answer.
    return uint32_t{c.unit} << 16 | uint32_t{c.selector} << 8 | request;
}

// strncpy pads a short name with zeros but leaves the last byte of the field untouched, so a name
// that fills the field needs a structure cleared beforehand.
void copyName(uint8_t* to, size_t size, const char* name) {
    strncpy(reinterpret_cast<char*>(to), name, size - 1);
}

}  // namespace

// Carries out one request for the whole UVC control, moving c.size bytes through data in either
// direction. Returns 0 or an errno; failures are not cached, so a refused request reaches the
// camera again next time.
int UvcDriver::uvc(uint8_t request, const Control& c, uint8_t* data) {
    // The driver keeps ranges once read, and current values unless the
    // control is auto-update (by its own table or the camera's GET_INFO):
    // a value the camera changes by itself is not seen, a refusal of a
    // kept answer never reaches the camera.
    uint32_t key = cacheKey(c, request);
    // autoUpdate() may itself send a GET_INFO, so it stands last, where the range requests do not
    // reach it.
    bool kept = request == UVC_GET_MIN || request == UVC_GET_MAX || request == UVC_GET_RES ||
                request == UVC_GET_DEF || (request == UVC_GET_CUR && !autoUpdate(c));
    if (kept) {
        auto found = cache_.find(key);
        if (found != cache_.end()) {
            memcpy(data, found->second.data(), c.size);
            return 0;
        }
    }
    // Bit 7 of a UVC request code marks the GET requests, which need the device-to-host request
    // type; SET_CUR (0x01) goes host to device.
    uint8_t type = request & 0x80 ? 0xA1 : 0x21;
    // The unit goes in the high byte and the interface in the low one: unit 5 on interface 0 gives
    // 0x0500, with selector 0x02 sent as wValue 0x0200.
    auto wIndex = static_cast<uint16_t>(c.unit << 8 | interface_);
    uint32_t status = camera_.control_request(type, request, static_cast<uint16_t>(c.selector << 8),
                                              wIndex, c.size, data);
    switch (status) {
        case 0:
            break;
        case SimulatedPort::SHORT:
            // Logged by the driver and read as it came: the bytes the camera
            // did not send are zeros.
            data[c.size - 1] = 0;
            break;
        case SimulatedPort::TIMED_OUT:
            // The camera model waited the host's two seconds; the driver
            // waits its own five.
            std::this_thread::sleep_for(std::chrono::milliseconds(5000 - REQUEST_TIMEOUT_MS));
            return ETIMEDOUT;
        case SimulatedPort::GONE:
            return ENODEV;
        default: {
            // A stall: the camera's request error code says why.
            uint8_t code = 0;
            // The error code belongs to the interface itself, not to a unit, so the high byte of
            // wIndex stays 0. If it cannot be read either, the plain stall is reported as EPIPE.
            if (camera_.control_request(0xA1, UVC_GET_CUR, UVC_VC_REQUEST_ERROR_CODE_CONTROL << 8,
                                        interface_, 1, &code) != 0)
                return EPIPE;
            switch (code) {
                case 1:
                    return EBUSY;
                case 2:
                    return kernel_ >= 612 ? EACCES : EILSEQ;
                case 3:
                    return EREMOTE;
                case 4:
                    return ERANGE;
                case 5:
                case 6:
                case 7:
                    return EIO;
                case 8:
                    return EINVAL;
                default:
                    return EPIPE;
            }
        }
    }
    // A value written is kept as the current one.
    if (request == UVC_SET_CUR && !autoUpdate(c))
        key = cacheKey(c, UVC_GET_CUR);
    else if (!kept)
        return 0;
    // Reached by a kept request that missed the cache and by a write to a control that is not
    // auto-update. The write is filed under GET_CUR's key, so the next read returns it without
    // asking the camera. Bytes past the control's size stay zero.
    std::array<uint8_t, 8> bytes{};
    memcpy(bytes.data(), data, c.size);
    // Assignment, not emplace, because a second write must replace the value kept from the first.
    cache_[key] = bytes;
    return 0;
}

bool UvcDriver::autoUpdate(const Control& c) {
    // The driver's own table marks these auto-update whatever the camera says.
    if (c.unit == 1 && (c.selector == 0x04 || c.selector == 0x06 || c.selector == 0x09 ||
                        c.selector == 0x0B || c.selector == 0x0D))
        return true;
    if (c.unit == 5 && c.selector == 0x0A) return true;
    // Bit 3 of the GET_INFO answer is the auto-update flag. When GET_INFO fails, the control
    // counts as not auto-update.
    uint8_t flags = 0;
    return info(c, &flags) && (flags & 0x08);
}

bool UvcDriver::info(const Control& c, uint8_t* flags) {
    // Asked once, as the driver does when it binds.
    auto found = cache_.find(cacheKey(c, UVC_GET_INFO));
    if (found == cache_.end()) {
        // An answer is stored on success alone, so a control that failed here is asked about again
        // at the next call.
        std::array<uint8_t, 8> answer{};
        if (camera_.control_request(0xA1, UVC_GET_INFO, static_cast<uint16_t>(c.selector << 8),
                                    static_cast<uint16_t>(c.unit << 8 | interface_), 1,
                                    answer.data()) != 0)
            return false;
        found = cache_.emplace(cacheKey(c, UVC_GET_INFO), answer).first;
    }
    *flags = found->second[0];
    return true;
}

// Reads one value and converts it to what V4L2 shows. On failure out is left as it was.
int UvcDriver::value(const Control& c, uint8_t request, int64_t* out) {
    uint8_t data[8] = {0};
    if (int err = uvc(request, c, data)) return err;
    *out = fromBytes(data, c);
    if (c.type == Type::aeMenu) {
        // A camera that reports mode bit 8 yields index 3, Aperture Priority Mode. A value
        // matching no single mode falls back to index 0, Auto Mode.
        const int64_t* bit = std::find(std::begin(AE_BITS), std::end(AE_BITS), *out);
        *out = bit == std::end(AE_BITS) ? 0 : bit - std::begin(AE_BITS);
    }
    return 0;
}

// Starts from the boolean's range, 0 to 1 in steps of 1, so that type needs just its default from
// the camera. Menus replace the maximum and fill menuMask, where bit i means that index i is on
// offer; integers ask the camera for all four figures.
int UvcDriver::range(const Control& c, Range* out) {
    *out = {0, 1, 1, 0, 0};
    switch (c.type) {
        case Type::boolean:
            return value(c, UVC_GET_DEF, &out->def);
        case Type::menu:
            // The power line's Auto is offered to UVC 1.5 cameras only.
            out->max = uvcVersion_ >= 0x0150 ? 3 : 2;
            out->menuMask = uvcVersion_ >= 0x0150 ? 0xF : 0x7;
            return value(c, UVC_GET_DEF, &out->def);
        case Type::aeMenu: {
            // The modes on offer come as a bitmap in GET_RES.
            uint8_t data[8] = {0};
            if (int err = uvc(UVC_GET_RES, c, data)) return err;
            // A bitmap of 0x09 holds manual (1) and aperture (8), which are indexes 1 and 3, so
            // the mask becomes 0xA.
            for (int i = 0; i < 4; i++)
                if (data[0] & AE_BITS[i]) out->menuMask |= 1u << i;
            // The maximum stays 3 even when fewer modes are offered; the gaps show in menuMask,
            // and choosing or naming a missing index gives EINVAL.
            out->max = 3;
            return value(c, UVC_GET_DEF, &out->def);
        }
        case Type::integer:
            break;
    }
    // Any of these failing fails the whole query, as in the driver.
    if (int err = value(c, UVC_GET_MIN, &out->min)) return err;
    if (int err = value(c, UVC_GET_MAX, &out->max)) return err;
    if (int err = value(c, UVC_GET_RES, &out->step)) return err;
    if (int err = value(c, UVC_GET_DEF, &out->def)) return err;
    // fit() divides by the step, so a zero from the camera must not get through.
    if (out->step <= 0) out->step = 1;
    return 0;
}

// Compares the master's V4L2 value, after the menu translation: with auto exposure at index 3 and
// manual being 1, exposure time is inactive. If the master cannot be read, the control counts as
// active.
bool UvcDriver::inactive(const Control& c) {
    if (!c.master) return false;
    int64_t master = 0;
    return value(*find(c.master), UVC_GET_CUR, &master) == 0 && master != c.manual;
}

// Looks up one id exactly, or with the NEXT_CTRL flag the first present control with a greater id.
// Starting from id 0 and feeding each returned id back with the flag walks the list until EINVAL
// ends it.
int UvcDriver::query(v4l2_query_ext_ctrl* q) {
    uint32_t id = q->id & ~(V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND);
    bool next = q->id & V4L2_CTRL_FLAG_NEXT_CTRL;
    // The walk visits ids in increasing order, whatever the table's order.
    std::vector<const Control*> order;
    for (const Control& c : CONTROLS) order.push_back(&c);
    std::sort(order.begin(), order.end(), [](auto a, auto b) { return a->id < b->id; });
    for (const Control* candidate : order) {
        const Control& c = *candidate;
        if (next ? c.id <= id : c.id != id) continue;
        // A control the camera does not have is not there.
        uint8_t flags = 0;
        // In a walk this moves on to the next id; in an exact lookup no other id matches, so the
        // loop runs out into EINVAL.
        if (!info(c, &flags)) continue;
        Range r;
        if (int err = range(c, &r)) return err;
        // The caller's structure is cleared only once the range is known, so a failed query leaves
        // it unchanged.
        memset(q, 0, sizeof *q);
        q->id = c.id;
        q->type = c.type == Type::integer   ? V4L2_CTRL_TYPE_INTEGER
                  : c.type == Type::boolean ? V4L2_CTRL_TYPE_BOOLEAN
                                            : V4L2_CTRL_TYPE_MENU;
        copyName(reinterpret_cast<uint8_t*>(q->name), sizeof q->name, c.name);
        q->minimum = r.min;
        q->maximum = r.max;
        q->step = static_cast<uint64_t>(r.step);
        q->default_value = r.def;
        q->elems = 1;
        q->elem_size = 4;
        q->nr_of_dims = 0;
        // Bit 1 of the GET_INFO flags says the control accepts SET requests.
        if (!(flags & 0x02)) q->flags |= V4L2_CTRL_FLAG_READ_ONLY;
        if (inactive(c)) q->flags |= V4L2_CTRL_FLAG_INACTIVE;
        return 0;
    }
    return EINVAL;
}

// Turns a requested V4L2 value into the one to send, or refuses it: integers are adjusted,
// booleans become 0 or 1, and menus must name an offered index.
int UvcDriver::fit(const Control& c, int64_t v, int64_t* out) {
    Range r;
    if (int err = range(c, &r)) return err;
    switch (c.type) {
        case Type::integer:
            // Clamped, then rounded to the step from the minimum, as the driver does.
            v = std::clamp(v, r.min, r.max);
            // Adding half a step makes the integer division round to the nearest step: with
            // minimum 0 and step 10, 47 becomes (47 + 5) / 10 = 5 steps, or 50.
            v = r.min + (v - r.min + r.step / 2) / r.step * r.step;
            // Rounding can overshoot when the range is no whole number of steps: from 0 to 255 in
            // tens, 255 rounds to 260 and is brought back to 255.
            v = std::clamp(v, r.min, r.max);
            break;
        case Type::boolean:
            v = v ? 1 : 0;
            break;
        case Type::menu:
        case Type::aeMenu:
            // Must come before the mask test and the AE_BITS lookup, as it keeps v within 0 to 3
            // for the shift and the index.
            if (v < r.min || v > r.max) return ERANGE;
            if (!(r.menuMask & (1u << v))) return EINVAL;
            if (c.type == Type::aeMenu) v = AE_BITS[v];
            break;
    }
    // Comes after the value checks, so a bad menu index is reported as such even while the control
    // is inactive.
    if (inactive(c)) return EACCES;  // its automatic mode owns it
    *out = v;
    return 0;
}

// Works in two passes. The first reads each value, or checks and converts each one to be set, so a
// bad entry stops the request before anything is written; a try ends there. The second pass sends
// the writes.
int UvcDriver::extControls(v4l2_ext_controls* request, bool get, bool apply) {
    // The limit is the size of the local arrays below, and embedded() uses the same one.
    if (request->count > 64) return E2BIG;
    const Control* controls[64];
    int64_t values[64];
    for (uint32_t i = 0; i < request->count; i++) {
        v4l2_ext_control& x = request->controls[i];
        controls[i] = find(x.id);
        int err = controls[i] ? 0 : EINVAL;
        if (!err && get) {
            int64_t v = 0;
            err = value(*controls[i],
                        request->which == V4L2_CTRL_WHICH_DEF_VAL ? UVC_GET_DEF : UVC_GET_CUR, &v);
            x.value = static_cast<int32_t>(v);
        } else if (!err) {
            err = fit(*controls[i], x.value, &values[i]);
        }
        if (err) {
            // A read names the failing entry; a set or try gives the count, which points at no
            // entry.
            request->error_idx = get ? i : request->count;
            return err;
        }
    }
    if (get || !apply) return 0;
    // One UVC write per UVC control: pan and tilt given together go as one.
    bool written[64] = {};
    for (uint32_t i = 0; i < request->count; i++) {
        if (written[i]) continue;
        const Control& c = *controls[i];
        uint8_t data[8] = {0};
        // A write covers the whole pair, so the current bytes are fetched first: with pan alone in
        // the request, tilt is sent back as it stood.
        if (c.half >= 0)
            if (int err = uvc(UVC_GET_CUR, c, data)) return err;
        // Starts at i itself and gathers later entries for the same UVC control. If one id is
        // given twice, the later value overwrites the earlier in the buffer and one write goes
        // out.
        for (uint32_t j = i; j < request->count; j++) {
            if (controls[j]->unit != c.unit || controls[j]->selector != c.selector) continue;
            toBytes(data, *controls[j], values[j]);
            written[j] = true;
        }
        // Writes that already succeeded earlier in the loop stay in force when this one fails.
        if (int err = uvc(UVC_SET_CUR, c, data)) {
            request->error_idx = request->count;
            return err;
        }
    }
    return 0;
}

int UvcDriver::ioctl(unsigned long request, void* arg) {
    // The exchange reads and clears the flag in one step, so a forget() that arrives during this
    // request stays set for the next one.
    if (forgotten_.exchange(false)) cache_.clear();
    switch (request) {
        case VIDIOC_QUERYCAP: {
            if (nodeFault_ == "io") return EIO;
            auto* cap = static_cast<v4l2_capability*>(arg);
            memset(cap, 0, sizeof *cap);
            copyName(cap->driver, sizeof cap->driver,
                     nodeFault_ == "other-driver" ? "vivid" : "uvcvideo");
            copyName(cap->card, sizeof cap->card, "Vuxa Core");
            copyName(cap->bus_info, sizeof cap->bus_info, busInfo_.c_str());
            cap->version = 0x060100;
            cap->device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
            // V4L2_CAP_DEVICE_CAPS tells the caller that device_caps is filled in.
            cap->capabilities = cap->device_caps | V4L2_CAP_DEVICE_CAPS;
            return 0;
        }
        case VIDIOC_QUERY_EXT_CTRL:
            return query(static_cast<v4l2_query_ext_ctrl*>(arg));
        case VIDIOC_QUERYCTRL: {
            auto* q = static_cast<v4l2_queryctrl*>(arg);
            v4l2_query_ext_ctrl ext{};
            ext.id = q->id;
            // The older structure is served by the same lookup, so the NEXT_CTRL walk works here
            // too; the 64-bit figures are then narrowed to 32 bits.
            if (int err = query(&ext)) return err;
            memset(q, 0, sizeof *q);
            q->id = ext.id;
            q->type = ext.type;
            memcpy(q->name, ext.name, sizeof q->name - 1);
            q->minimum = static_cast<int32_t>(ext.minimum);
            q->maximum = static_cast<int32_t>(ext.maximum);
            q->step = static_cast<int32_t>(ext.step);
            q->default_value = static_cast<int32_t>(ext.default_value);
            q->flags = ext.flags;
            return 0;
        }
        case VIDIOC_QUERYMENU: {
            auto* m = static_cast<v4l2_querymenu*>(arg);
            const Control* c = find(m->id);
            if (!c || (c->type != Type::menu && c->type != Type::aeMenu)) return EINVAL;
            Range r;
            if (int err = range(*c, &r)) return err;
            // The index is bounded first, since it is used as a shift count here and as an array
            // index below.
            if (m->index > 3 || !(r.menuMask & (1u << m->index))) return EINVAL;
            const char* const* names = c->type == Type::aeMenu ? AE_NAMES : POWER_LINE_NAMES;
            copyName(m->name, sizeof m->name, names[m->index]);
            return 0;
        }
        case VIDIOC_G_CTRL:
        case VIDIOC_S_CTRL: {
            auto* one = static_cast<v4l2_control*>(arg);
            v4l2_ext_control x{};
            x.id = one->id;
            x.value = one->value;
            // The zeroed which field means current values, so VIDIOC_G_CTRL does not read
            // defaults.
            v4l2_ext_controls all{};
            all.count = 1;
            all.controls = &x;
            int err = extControls(&all, request == VIDIOC_G_CTRL, true);
            one->value = x.value;
            return err;
        }
        case VIDIOC_G_EXT_CTRLS:
        case VIDIOC_S_EXT_CTRLS:
        case VIDIOC_TRY_EXT_CTRLS:
            return extControls(static_cast<v4l2_ext_controls*>(arg), request == VIDIOC_G_EXT_CTRLS,
                               request == VIDIOC_S_EXT_CTRLS);
        case UVCIOC_CTRL_QUERY: {
            auto* q = static_cast<uvc_xu_control_query*>(arg);
            // The driver takes extension units only.
            if (q->unit != EXTENSION_UNIT) return ENOENT;
            // The length is answered here and not fetched; the camera is asked for GET_INFO just
            // to learn whether the selector exists.
            if (q->query == UVC_GET_LEN) {
                if (q->size != 2) return EINVAL;
                uint8_t data[8] = {0};
                if (camera_.control_request(
                        0xA1, UVC_GET_INFO, static_cast<uint16_t>(q->selector << 8),
                        static_cast<uint16_t>(q->unit << 8 | interface_), 1, data) != 0)
                    return ENOENT;
                q->data[0] = 2;  // the power zoom's one control is two bytes
                q->data[1] = 0;
                return 0;
            }
            // With no table row for extension units, a temporary one carries unit, selector and
            // size, so raw queries follow the same caching and error path as the mapped controls.
            Control raw{0,       "",          Type::integer,
                        q->unit, q->selector, static_cast<uint8_t>(q->size),
                        -1,      false,       0,
                        0};
            // The detailed errno from uvc() is folded into EPIPE for raw queries.
            return uvc(q->query, raw, q->data) == 0 ? 0 : EPIPE;
        }
        default:
            return ENOTTY;
    }
}

// Lists the same requests as the switch in ioctl(); one added there needs its size here too.
size_t UvcDriver::argumentSize(unsigned long request) {
    switch (request) {
        case VIDIOC_QUERYCAP:
            return sizeof(v4l2_capability);
        case VIDIOC_QUERY_EXT_CTRL:
            return sizeof(v4l2_query_ext_ctrl);
        case VIDIOC_QUERYCTRL:
            return sizeof(v4l2_queryctrl);
        case VIDIOC_QUERYMENU:
            return sizeof(v4l2_querymenu);
        case VIDIOC_G_CTRL:
        case VIDIOC_S_CTRL:
            return sizeof(v4l2_control);
        case VIDIOC_G_EXT_CTRLS:
        case VIDIOC_S_EXT_CTRLS:
        case VIDIOC_TRY_EXT_CTRLS:
            return sizeof(v4l2_ext_controls);
        case UVCIOC_CTRL_QUERY:
            return sizeof(uvc_xu_control_query);
        default:
            return 0;
    }
}

UvcDriver::Pointer UvcDriver::embedded(unsigned long request, const void* arg) {
    switch (request) {
        case VIDIOC_G_EXT_CTRLS:
        case VIDIOC_S_EXT_CTRLS:
        case VIDIOC_TRY_EXT_CTRLS: {
            auto* r = static_cast<const v4l2_ext_controls*>(arg);
            // A count above 64 reports no buffer, and extControls() refuses it with E2BIG before
            // touching the controls.
            if (r->count == 0 || r->count > 64) return {};
            // Two controls give a length of two v4l2_ext_control structures, located through the
            // controls pointer in the outer structure.
            return {offsetof(v4l2_ext_controls, controls), r->count * sizeof(v4l2_ext_control)};
        }
        case UVCIOC_CTRL_QUERY: {
            auto* q = static_cast<const uvc_xu_control_query*>(arg);
            if (q->size == 0 || q->size > 64) return {};
            return {offsetof(uvc_xu_control_query, data), q->size};
        }
        default:
            return {};
    }
}

}  // namespace kernel
