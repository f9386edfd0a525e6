// vuxactl's control layer and command line: static tables of the sixteen
// controls, UVC class requests on the camera's video control interface, and
// the text forms of values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "failures.h"
#include "usb_port.h"

enum Kind : int32_t { NUMERIC = 0, BOOL = 1, MODE = 2, PAIR = 3 };

enum ExitStatus : int { EXIT_OK = 0, EXIT_FAILURE_RUNTIME = 1, EXIT_FAILURE_USAGE = 2 };

enum UvcRequest : uint8_t {
    SET_CUR = 0x01,
    GET_CUR = 0x81,
    GET_MIN = 0x82,
    GET_MAX = 0x83,
    GET_RES = 0x84,
    GET_INFO = 0x86,
    GET_DEF = 0x87,
};

struct ctl {
    const char* name;
    const char* notes;
    int32_t unit;
    int32_t selector;
    int32_t size;
    int32_t is_signed;
    int32_t kind;
};

struct ae_mode {
    int64_t value;
    const char* name;
};

constexpr size_t NCTLS = 16;
constexpr size_t NAE_MODES = 4;
constexpr size_t TEXT_SIZE = 48;   // one rendered value, at most 47 characters
constexpr size_t NOTES_SIZE = 96;  // the notes column, at most 95 characters

extern const ctl CTLS[NCTLS];
extern const ae_mode AE_MODES[NAE_MODES];

// Process-wide, set once by discovery before the first request.
extern UsbPort* intf;
extern uint8_t ifnum;

// Returns the row named `name`; an unknown name ends the process with status 2.
const ctl* find(const char* name);
// Returns the row named `name`, or nullptr.
const ctl* lookup(const char* name);

int read_vals(const ctl* row, uint8_t request, int64_t vals[2]);
// Says a failure on standard error: its sentence, and its JSON line where
// the reader asked for one (VUXA_FAILURE_JSON).
void fail(failures::Code code, const failures::Facts& facts = {});
// Why the last read that failed did, and saying so of a control.
failures::Code unread_code();
void fail_unread(const ctl* row);
// A listing's rows left out, each with why.
using Complaints = std::vector<std::pair<failures::Code, const ctl*>>;
int write_vals(const ctl* row, int64_t vals[2]);
void fmt(const ctl* row, const int64_t vals[2], char text[TEXT_SIZE], int json);
const char* locked_by(const ctl* row);
const char* lock_advice(const char* gate);

// Wire forms, without any I/O.
void decode_vals(const ctl* row, const uint8_t data[8], int64_t vals[2]);
void encode_vals(const ctl* row, const int64_t vals[2], uint8_t data[8]);
void clamp_vals(const ctl* row, int64_t vals[2], const int64_t min[2], const int64_t max[2]);

// Parses one command-line value by the control's kind; returns false when invalid.
bool parse_value(const ctl* row, const char* text, int64_t* out);

// One attached Vuxa: what its first interface says (with the camera's id),
// the interfaces it can be reached through (indices of the port's
// enumeration, in its order) and, when there are none, why.
struct Vuxa {
    UsbInterface info;
    std::vector<size_t> usable;
    std::string error;
};

// The attached Vuxas, those that cannot be used too, ordered by id (byte
// order), the order every backend shares. Returns false after printing the
// failure.
bool list_vuxas(UsbPort& port, std::vector<Vuxa>& out);

// Discovery against `port`: opens the camera whose id (or else port path)
// is `wanted` (when null or empty, the first), sets `intf` and `ifnum`, or
// prints the failure and returns false. A camera that cannot be used is
// never replaced by another.
bool discover(UsbPort& port, const char* wanted);

// Whether `vals` fits the control's bytes on the wire; when not, `lo` and
// `hi` are the limits it broke.
bool fits_wire(const ctl* row, const int64_t vals[2], int64_t* lo, int64_t* hi);

// The whole command line; returns the exit status. Constructing `port` must do
// no I/O: "help" never touches it. `camera` is the id VUXA_CAMERA names, if any;
// "--camera ID" before the command wins over it.
int run_command(UsbPort& port, int argc, char** argv, const char* camera = nullptr);
