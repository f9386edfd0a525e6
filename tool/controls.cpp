/*
 * Reads and writes camera controls by name, each driven by a row of CTLS that gives the unit,
 * selector, byte count, signedness and kind. A read sends a request and decodes the little-endian
 * bytes. A write fetches the range, clamps, checks that the value fits its bytes, encodes, sends,
 * then prints what the camera reads back. Requests go through the shared intf and ifnum, so
 * discover has to succeed first. Most failures are printed and returned, but an unknown name in
 * find or a lost or silent camera exits the process.
 */
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "failures.h"
#include "locks.h"
#include "vuxactl.h"

// Unit 1 is the Camera Terminal, unit 5 the Processing Unit, unit 10 the
// camera's own power-zoom unit.
const ctl CTLS[NCTLS] = {
    {"focus-auto", "autofocus on/off", 1, 0x08, 1, 0, BOOL},
    {"focus", "manual focus position", 1, 0x06, 2, 0, NUMERIC},
    {"exposure-mode", "manual | auto | shutter | aperture", 1, 0x02, 1, 0, MODE},
    {"exposure", "exposure time in 100us units", 1, 0x04, 4, 0, NUMERIC},
    {"iris", "aperture, f-number x100", 1, 0x09, 2, 0, NUMERIC},
    {"lens", "optical zoom: power-zoom focal length, mm x10", 10, 0x02, 2, 0, NUMERIC},
    {"zoom", "digital zoom, 100 = 1x", 1, 0x0B, 2, 0, NUMERIC},
    {"pantilt", "pan and tilt in arc-seconds", 1, 0x0D, 8, 1, PAIR},
    {"brightness", "", 5, 0x02, 2, 1, NUMERIC},
    {"contrast", "", 5, 0x03, 2, 0, NUMERIC},
    {"saturation", "", 5, 0x07, 2, 0, NUMERIC},
    {"sharpness", "", 5, 0x08, 2, 0, NUMERIC},
    {"gain", "", 5, 0x04, 2, 0, NUMERIC},
    {"wb-auto", "auto white balance on/off", 5, 0x0B, 1, 0, BOOL},
    {"wb", "white balance in kelvin", 5, 0x0A, 2, 0, NUMERIC},
    {"powerline", "0 off, 1 50Hz, 2 60Hz, 3 auto", 5, 0x05, 1, 0, NUMERIC},
};

// Each mode is a separate bit, so 0, 3 or any other sum matches no row and prints as "unknown".
// parse_value searches by name, mode_name by value.
const ae_mode AE_MODES[NAE_MODES] = {
    {1, "manual"},
    {2, "auto"},
    {4, "shutter"},
    {8, "aperture"},
};

// Null until discover has opened a camera, and request uses it unchecked. The port belongs to the
// caller of discover, so it must outlive every request.
UsbPort* intf = nullptr;
uint8_t ifnum = 0;

// The match is exact and case-sensitive. The pointer leads into the static table, so it stays
// valid for the whole run.
const ctl* lookup(const char* name) {
    for (const ctl& row : CTLS)
        if (strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

// Unlike lookup it never returns null: an unknown name ends the run with the usage status, so
// callers need no check.
const ctl* find(const char* name) {
    const ctl* row = lookup(name);
    if (row) return row;
    fail(failures::Code::unknown_control, {.value = name});
    exit(EXIT_FAILURE_USAGE);
}

// A camera that went away or stopped answering ends the run here: nothing
// later could reach it, and one line says what happened.
static uint32_t request(const ctl* row, uint8_t type, uint8_t code, uint8_t data[8]) {
    // UVC wants the selector in the high byte of wValue, and the unit in the high byte of wIndex
    // above the interface number. Brightness on interface 0 gives wValue 0x0200 and wIndex 0x0500.
    auto wValue = static_cast<uint16_t>(row->selector << 8);
    auto wIndex = static_cast<uint16_t>((row->unit << 8) | ifnum);
    uint32_t status =
        intf->control_request(type, code, wValue, wIndex, static_cast<uint16_t>(row->size), data);
    if (status == 0) return 0;
    switch (intf->refusal(status)) {
        case Refusal::gone:
            fail(failures::Code::disconnected);
            exit(EXIT_FAILURE_RUNTIME);
        case Refusal::timed_out:
            fail(failures::Code::not_answering,
                 {.control = row->name, .action = code == SET_CUR ? "writing" : "reading"});
            exit(EXIT_FAILURE_RUNTIME);
        // Other refusals go back as the backend's raw status, which the caller classifies again
        // and may print.
        default:
            return status;
    }
}

static int64_t le_signed32(const uint8_t* p) {
    // The top byte is widened to unsigned before its shift so that it cannot run into an int's
    // sign bit. F0 F1 FF FF gives 0xFFFFF1F0, which is -3600.
    uint32_t u = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    return static_cast<int32_t>(u);
}

// Only a PAIR fills vals[1]; for other kinds it keeps whatever the caller put there.
void decode_vals(const ctl* row, const uint8_t data[8], int64_t vals[2]) {
    if (row->kind == PAIR) {
        // Both halves are signed whatever the row says.
        vals[0] = le_signed32(data);
        vals[1] = le_signed32(data + 4);
        return;
    }
    uint64_t v = 0;
    // The lowest byte comes first: 2C 01 gives 0x012C, or 300.
    for (int i = 0; i < row->size && i < 8; i++) v |= static_cast<uint64_t>(data[i]) << (8 * i);
    // Sign extension: without it a brightness of -1, sent as FF FF, would read as 65535.
    if (row->is_signed && row->size == 2) v = static_cast<uint64_t>(int64_t{int16_t(v)});
    if (row->is_signed && row->size == 4) v = static_cast<uint64_t>(int64_t{int32_t(v)});
    vals[0] = static_cast<int64_t>(v);
}

void encode_vals(const ctl* row, const int64_t vals[2], uint8_t data[8]) {
    // Clears all eight bytes, so those beyond the row's size are never left uninitialised.
    memset(data, 0, 8);
    if (row->kind == PAIR) {
        for (int half = 0; half < 2; half++) {
            // The cast keeps the two's complement bits: -3600 becomes F0 F1 FF FF. Higher bits are
            // dropped silently, which is why write_vals calls fits_wire first.
            auto u = static_cast<uint32_t>(vals[half]);
            for (int i = 0; i < 4; i++) data[4 * half + i] = static_cast<uint8_t>(u >> (8 * i));
        }
        return;
    }
    auto u = static_cast<uint64_t>(vals[0]);
    for (int i = 0; i < row->size && i < 8; i++) data[i] = static_cast<uint8_t>(u >> (8 * i));
}

// Changes vals in place and needs min <= max, which write_vals checks beforehand. Switches and
// modes pass through, since the nearest number to a mode need not be a mode.
void clamp_vals(const ctl* row, int64_t vals[2], const int64_t min[2], const int64_t max[2]) {
    if (row->kind != NUMERIC && row->kind != PAIR) return;
    int n = row->kind == PAIR ? 2 : 1;
    for (int i = 0; i < n; i++) {
        if (vals[i] < min[i])
            vals[i] = min[i];
        else if (vals[i] > max[i])
            vals[i] = max[i];
    }
}

// Why the last read that failed did.
static Refusal last_unread = Refusal::camera;

// On failure returns -1, leaves vals as they were and records the reason for unread_code. 0xA1
// marks a class request to an interface, device to host.
int read_vals(const ctl* row, uint8_t code, int64_t vals[2]) {
    uint8_t data[8] = {0};
    if (uint32_t status = request(row, 0xA1, code, data)) {
        last_unread = intf->refusal(status);
        return -1;
    }
    decode_vals(row, data, vals);
    return 0;
}

// Meaningful only straight after a failed read_vals: a successful read does not reset the reason,
// and a later failure replaces it.
failures::Code unread_code() {
    return last_unread == Refusal::absent ? failures::Code::driver_lacks
                                          : failures::Code::unreadable;
}

void fail_unread(const ctl* row) {
    fail(unread_code(), {.control = row->name});
}

// Only prints; returning or exiting is left to the caller. The JSON line follows the sentence on
// standard error.
void fail(failures::Code code, const failures::Facts& facts) {
    fprintf(stderr, "vuxactl: %s\n", failures::sentence(code, facts).c_str());
    const char* wanted = getenv("VUXA_FAILURE_JSON");
    if (wanted && *wanted) fprintf(stderr, "%s\n", failures::json(code, facts).c_str());
}

bool fits_wire(const ctl* row, const int64_t vals[2], int64_t* lo, int64_t* hi) {
    // Two signed bytes give -32768 to 32767, one unsigned byte 0 to 255. The limits are set even
    // when the answer is false, because the caller quotes them.
    int bits = row->kind == PAIR ? 32 : 8 * row->size;
    bool is_signed = row->kind == PAIR || row->is_signed;
    *lo = is_signed ? -(int64_t{1} << (bits - 1)) : 0;
    *hi = is_signed ? (int64_t{1} << (bits - 1)) - 1 : (int64_t{1} << bits) - 1;
    for (int i = 0; i < (row->kind == PAIR ? 2 : 1); i++)
        if (vals[i] < *lo || vals[i] > *hi) return false;
    return true;
}

// Returns 0 once the new value is read back and printed, or 1 after reporting one failure.
// Clamping alters the caller's vals, so later messages show the value sent, not the one asked for.
int write_vals(const ctl* row, int64_t vals[2]) {
    if (row->kind == NUMERIC || row->kind == PAIR) {
        int64_t min[2] = {0, 0}, max[2] = {0, 0};
        // Both ends must be readable. If either fails, the write still goes ahead, bounded by
        // fits_wire alone.
        if (read_vals(row, GET_MIN, min) == 0 && read_vals(row, GET_MAX, max) == 0) {
            // No value lies in it: clamping would send the minimum whatever was asked.
            if (min[0] > max[0] || (row->kind == PAIR && min[1] > max[1])) {
                fail(failures::Code::empty_range, {.control = row->name});
                return 1;
            }
            // The power line's values are choices: clamped, Auto would
            // quietly become 60 Hz.
            if (strcmp(row->name, "powerline") == 0 && (vals[0] < min[0] || vals[0] > max[0])) {
                // Linux offers Auto to UVC 1.5 cameras only, and 6.12 only
                // to one that took it when it was plugged in.
                unsigned version = intf->uvc_version();
                // 3 is Auto. The version is binary-coded decimal, 0x0110 being UVC 1.1; a version
                // of 0 gets the same message as 1.5 and later.
                if (vals[0] == 3)
                    fail(version && version < 0x0150 ? failures::Code::no_auto_uvc
                                                     : failures::Code::no_auto_refused,
                         {.control = row->name});
                else
                    fail(failures::Code::not_a_choice, {.control = row->name,
                                                        .value = std::to_string(vals[0]),
                                                        .low = min[0],
                                                        .high = max[0]});
                return 1;
            }
            clamp_vals(row, vals, min, max);
        }
    }
    // Without the camera's range nothing clamps: a value its bytes cannot
    // hold would reach the camera wrapped round, as some other value.
    int64_t lo, hi;
    if (!fits_wire(row, vals, &lo, &hi)) {
        // If the first value fits, the second half of a pair must be the one that failed.
        int64_t wrong = vals[0] < lo || vals[0] > hi ? vals[0] : vals[1];
        fail(failures::Code::out_of_range,
             {.control = row->name, .value = std::to_string(wrong), .low = lo, .high = hi});
        return 1;
    }
    uint8_t data[8];
    encode_vals(row, vals, data);
    uint32_t status = request(row, 0x21, SET_CUR, data);
    if (status == 0) {
        // Prints what the camera now holds, which may differ from what was sent. A failed
        // read-back returns 1 although the write was accepted.
        int64_t back[2] = {0, 0};
        if (read_vals(row, GET_CUR, back) != 0) {
            fail(failures::Code::not_read_back, {.control = row->name});
            return 1;
        }
        char text[TEXT_SIZE];
        fmt(row, back, text, 0);
        printf("%s = %s\n", row->name, text);
        return 0;
    }
    Refusal why = intf->refusal(status);
    // These causes are settled before locked_by, which would send the camera another request.
    if (why == Refusal::busy) {
        fail(failures::Code::priority, {.control = row->name});
        return 1;
    }
    if (why == Refusal::absent) {
        fail(failures::Code::driver_lacks, {.control = row->name});
        return 1;
    }
    if (why == Refusal::not_carried || why == Refusal::driver) {
        char text[TEXT_SIZE];
        fmt(row, vals, text, 0);
        fail(why == Refusal::driver ? failures::Code::driver_refused : failures::Code::cannot_carry,
             {.control = row->name, .value = text});
        return 1;
    }
    if (why == Refusal::not_ready) {
        fail(failures::Code::not_ready, {.control = row->name});
        return 1;
    }
    // The write is always sent; the lock rules only explain a refusal.
    if (const char* gate = locked_by(row)) {
        fail(failures::Code::locked,
             {.control = row->name, .gate = gate, .advice = lock_advice(gate)});
        return 1;
    }
    char text[TEXT_SIZE];
    fmt(row, vals, text, 0);
    switch (why) {
        case Refusal::wrong_state:
            fail(failures::Code::wrong_state, {.control = row->name});
            break;
        case Refusal::out_of_range:
            fail(failures::Code::refused_range, {.control = row->name, .value = text});
            break;
        case Refusal::invalid:
            fail(failures::Code::refused_invalid, {.control = row->name, .value = text});
            break;
        default:
            fail(failures::Code::rejected, {.control = row->name, .status = status});
    }
    return 1;
}

static const char* mode_name(int64_t value) {
    for (const ae_mode& mode : AE_MODES)
        if (mode.value == value) return mode.name;
    return "unknown";
}

// With json set the text is a complete JSON value: true, "auto" or [-3600, 7200] instead of on,
// auto or -3600 7200. Plain quotes suffice because no mode name needs escaping.
void fmt(const ctl* row, const int64_t vals[2], char text[TEXT_SIZE], int json) {
    switch (row->kind) {
        case BOOL:
            snprintf(text, TEXT_SIZE, "%s",
                     vals[0] ? (json ? "true" : "on") : (json ? "false" : "off"));
            break;
        case MODE:
            snprintf(text, TEXT_SIZE, json ? "\"%s\"" : "%s", mode_name(vals[0]));
            break;
        case PAIR:
            snprintf(text, TEXT_SIZE, json ? "[%" PRId64 ", %" PRId64 "]" : "%" PRId64 " %" PRId64,
                     vals[0], vals[1]);
            break;
        default:
            snprintf(text, TEXT_SIZE, "%" PRId64, vals[0]);
    }
}

// Sends a GET_CUR for the gate, so it can replace the reason kept for unread_code. Every gate in
// the lock rules must name a row of CTLS, as the lookup result is used directly.
const char* locked_by(const ctl* row) {
    const locks::Lock* lock = locks::lockOn(row->name);
    if (!lock) return nullptr;
    int64_t gate[2] = {0, 0};
    // An unreadable gate counts as not locking.
    if (read_vals(lookup(lock->gate), GET_CUR, gate) != 0) return nullptr;
    return lock->holds(gate[0]) ? lock->gate : nullptr;
}

const char* lock_advice(const char* gate) {
    return locks::freedBy(gate);
}

// Leaves *out untouched when it returns false. A PAIR takes the numeric branch, so one call parses
// one half.
bool parse_value(const ctl* row, const char* text, int64_t* out) {
    switch (row->kind) {
        case BOOL:
            if (!strcmp(text, "1") || !strcmp(text, "on") || !strcmp(text, "true")) {
                *out = 1;
                return true;
            }
            if (!strcmp(text, "0") || !strcmp(text, "off") || !strcmp(text, "false")) {
                *out = 0;
                return true;
            }
            return false;
        case MODE:
            for (const ae_mode& mode : AE_MODES) {
                if (strcmp(text, mode.name) == 0) {
                    *out = mode.value;
                    return true;
                }
            }
            return false;
        default: {
            char* end = nullptr;
            errno = 0;
            long long n = strtoll(text, &end, 10);  // saturates on overflow
            // Turns down empty text and "abc", where nothing was parsed, and "12x", where
            // something is left over. A saturated number passes, leaving write_vals to clamp or
            // refuse it.
            if (end == text || *end != '\0') return false;
            *out = n;
            return true;
        }
    }
}
