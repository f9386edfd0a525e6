#include "simulated_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using sim::json;
using sim::move_period;
using sim::MOVING_CONTROLS;
using sim::MovingControl;

struct RequestName {
    uint8_t code;
    const char* name;
};

constexpr RequestName REQUESTS[] = {
    {0x01, "SET_CUR"}, {0x81, "GET_CUR"}, {0x82, "GET_MIN"},  {0x83, "GET_MAX"},
    {0x84, "GET_RES"}, {0x85, "GET_LEN"}, {0x86, "GET_INFO"}, {0x87, "GET_DEF"},
};

// Null for a code not in the table: answer() stalls such a request, and write_trace() prints the
// code in hex instead.
const char* request_name(uint8_t code) {
    for (const RequestName& r : REQUESTS)
        if (r.code == code) return r.name;
    return nullptr;
}

// The state file entry that answers a GET, by request code.
const char* field_for(uint8_t code) {
    // GET_LEN and GET_INFO have no entry in the file and give null here; answer() works those two
    // out itself.
    switch (code) {
        case 0x81:
            return "cur";
        case 0x82:
            return "min";
        case 0x83:
            return "max";
        case 0x84:
            return "res";
        case 0x87:
            return "def";
        default:
            return nullptr;
    }
}

// The pointer leads into `state` itself, so a SET changes the document through it. It lasts only
// as long as that document is not replaced. If two entries share a unit and selector, the first
// one answers.
json* find_control(json& state, int unit, int selector) {
    if (!state.contains("controls")) return nullptr;
    for (json& c : state["controls"])
        if (c["unit"] == unit && c["selector"] == selector) return &c;
    return nullptr;
}

// The request error code control's values.
enum ErrorCode : uint8_t {
    NO_ERROR = 0,
    WRONG_STATE = 2,
    OUT_OF_RANGE = 4,
    INVALID_CONTROL = 6,
    INVALID_REQUEST = 7,
};

// A number in the file matches by value, so 6 matches selector 6, but the text "6" does not.
bool matches(const json& pattern, int value) {
    return pattern == "*" || pattern == value;
}

// How the camera fails a request its "refuse" list names: "stall" (the
// default), "short" or "timeout"; null when it answers.
const json* refused_by_list(const json& state, int unit, int selector, const char* request) {
    if (!state.contains("refuse")) return nullptr;
    for (const json& r : state["refuse"]) {
        if (!r.is_object()) continue;
        // A missing key reads as null, which equals neither "*" nor a number or name. An entry
        // must therefore give unit, selector and request to refuse anything, and the first entry
        // that fits decides.
        if (matches(r.value("unit", json()), unit) &&
            matches(r.value("selector", json()), selector) &&
            (r.value("request", json()) == "*" || r.value("request", json()) == request))
            return &r;
    }
    return nullptr;
}

// A control is signed when the camera says so, or when its range reaches below zero.
bool is_signed(const json& c) {
    // An explicit "signed" overrides the range, and only a literal true counts as yes. Without it,
    // a two-part control is signed as soon as either half's minimum is negative.
    if (c.contains("signed")) return c["signed"] == true;
    if (!c.contains("min")) return false;
    const json& min = c["min"];
    return min.is_array() ? (min[0] < 0 || min[1] < 0) : min < 0;
}

void encode(const json& value, int size, uint8_t* data) {
    // Size 8 stands for a pair of signed 32-bit numbers, kept in the file as a two-element array
    // and sent low byte first. [-3600, 7200] becomes F0 F1 FF FF 20 1C 00 00.
    if (size == 8) {
        for (int half = 0; half < 2; half++) {
            auto u = static_cast<uint32_t>(value[half].get<int64_t>());
            for (int i = 0; i < 4; i++) data[4 * half + i] = static_cast<uint8_t>(u >> (8 * i));
        }
        return;
    }
    // Two's complement, truncated to the size; large unsigned values fit too.
    auto u = value.is_number_unsigned() ? value.get<uint64_t>()
                                        : static_cast<uint64_t>(value.get<int64_t>());
    for (int i = 0; i < size; i++) data[i] = static_cast<uint8_t>(u >> (8 * i));
}

// The reverse of encode(). The caller has to say whether the number is signed, because the bytes
// do not tell: F6 FF is -10 signed and 65526 unsigned.
json decode(const uint8_t* data, int size, bool sign) {
    if (size == 8) {
        auto half = [&](int at) {
            uint32_t u = data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                         static_cast<uint32_t>(data[at + 3]) << 24;
            return int64_t{static_cast<int32_t>(u)};
        };
        return json::array({half(0), half(4)});
    }
    uint64_t u = 0;
    for (int i = 0; i < size; i++) u |= static_cast<uint64_t>(data[i]) << (8 * i);
    // Copies the sign bit into all higher bits. For F6 FF, bit 15 is set, so the bits from 16 up
    // are filled with ones and the 64-bit result is -10.
    if (sign && size < 8 && (u >> (8 * size - 1)) & 1) u |= ~uint64_t{0} << (8 * size);
    return sign ? json(static_cast<int64_t>(u)) : json(u);
}

// Both bounds are inclusive, and a bound the file leaves out does not limit. Each half of a pair
// is held against its own half of the bounds, so one half out of range refuses the whole value.
bool in_range(const json& c, const json& v) {
    auto below = [](const json& a, const json& b) { return a.get<int64_t>() < b.get<int64_t>(); };
    for (int i = 0; i < (v.is_array() ? 2 : 1); i++) {
        const json& x = v.is_array() ? v[i] : v;
        if (c.contains("min") && below(x, c["min"].is_array() ? c["min"][i] : c["min"]))
            return false;
        if (c.contains("max") && below(c["max"].is_array() ? c["max"][i] : c["max"], x))
            return false;
    }
    return true;
}

// The controls an automatic mode moves by itself (focus, white balance,
// exposure time, iris): the camera says so in their GET_INFO (auto-update),
// which tells a driver that caches values to read them afresh.
bool moves_by_itself(int unit, int selector) {
    for (const MovingControl& m : MOVING_CONTROLS)
        if (m.unit == unit && m.selector == selector) return true;
    return false;
}

// Whether an automatic mode owns the control at (unit, selector) right now.
bool owned_by_auto(json& state, int unit, int selector) {
    // Gives the current value of the control that holds the mode, or nothing when the camera lacks
    // that control or its value is a pair.
    auto cur = [&](int u, int s) -> std::optional<int64_t> {
        json* c = find_control(state, u, s);
        if (!c || (*c)["cur"].is_array()) return std::nullopt;
        return (*c)["cur"].get<int64_t>();
    };
    // Each assignment below tests whether the mode control exists, not whether its value is
    // nonzero. A mode of 0 is therefore still compared, while a camera without the mode control
    // falls through to false and its control stays writable.
    std::optional<int64_t> gate;
    if (unit == 1 && selector == 0x06 && (gate = cur(1, 0x08))) return *gate != 0;
    if (unit == 5 && selector == 0x0A && (gate = cur(5, 0x0B))) return *gate != 0;
    // Exposure time and iris share one mode control but not one rule: with mode 8 the time is
    // owned and the iris is free, and with mode 1 both are free.
    if (unit == 1 && selector == 0x04 && (gate = cur(1, 0x02))) return *gate != 1;
    if (unit == 1 && selector == 0x09 && (gate = cur(1, 0x02))) return *gate == 2 || *gate == 4;
    return false;
}

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Where an automatic mode has taken the control by now: a slow swing around
// its stored value, on the control's step, within its range; the same for
// every process that asks at the same moment, as the camera is one.
json moved(const json& c, int64_t period) {
    const json& cur = c["cur"];
    if (!period || !cur.is_number_integer() || !c.contains("min") || !c.contains("max")) return cur;
    static constexpr int SWING[] = {0, 1, 2, 1, 0, -1, -2, -1};
    int64_t low = c["min"].get<int64_t>(), high = c["max"].get<int64_t>();
    int64_t res = std::max<int64_t>(c.value("res", int64_t{1}), 1);
    int64_t stride = std::max<int64_t>((high - low) / 40 / res, 1) * res;
    int64_t value = cur.get<int64_t>() + SWING[(now_ms() / period) % 8] * stride;
    return std::clamp(value, low, high);
}

}  // namespace

SimulatedPort::SimulatedPort(std::string path, const char* trace)
    : path_(std::move(path)), trace_(trace ? trace : "") {}

SimulatedPort::~SimulatedPort() {
    if (watch_ >= 0) ::close(watch_);
}

bool SimulatedPort::watch(const std::vector<std::pair<int, int>>& controls) {
    watched_ = controls;
    watch_ = inotify_init1(IN_CLOEXEC);
    if (watch_ < 0) return false;
    // The file is replaced whole at each write: its folder is what lasts.
    std::string folder = path_.substr(0, path_.find_last_of('/') + 1);
    if (folder.empty()) folder = ".";
    return inotify_add_watch(
               watch_, folder.c_str(),
               IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE_SELF | IN_MOVE_SELF) >= 0;
}

bool SimulatedPort::await(std::vector<size_t>& changed, int reader) {
    changed.clear();
    std::string name = path_.substr(path_.find_last_of('/') + 1);
    pollfd p[2] = {{watch_, POLLIN, 0}, {reader, 0, 0}};
    // An automatic mode moving its values, as the camera's status endpoint
    // would say: heard at the moment each move is due.
    int64_t period = 0;
    bool moving = false;
    reload_if_changed();
    if (json* cam = sim::camera_at_port(state_, port_)) {
        period = move_period(*cam);
        for (const MovingControl& m : MOVING_CONTROLS)
            moving = moving || owned_by_auto(*cam, m.unit, m.selector);
    }
    int wait = period && moving ? int(period - now_ms() % period) : -1;
    int ready = ::poll(p, 2, wait);
    if (ready < 0) return errno == EINTR;
    if (ready == 0) {
        for (size_t i = 0; i < watched_.size(); ++i)
            if (moves_by_itself(watched_[i].first, watched_[i].second)) changed.push_back(i);
        return true;
    }
    if (p[1].revents) return true;  // nobody reads what it says any more
    alignas(inotify_event) char buffer[4096];
    ssize_t n = ::read(watch_, buffer, sizeof buffer);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    bool ours = false;
    for (char* at = buffer; at < buffer + n;) {
        auto* event = reinterpret_cast<inotify_event*>(at);
        // The folder itself gone: the camera with it.
        if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) return false;
        ours = ours || (event->len && name == event->name);
        at += sizeof(inotify_event) + event->len;
    }
    if (!ours) return true;
    // The reads that follow say whether the camera went.
    for (size_t i = 0; i < watched_.size(); ++i) changed.push_back(i);
    return true;
}

bool SimulatedPort::reload_if_changed() {
    struct stat now = {};
    if (::stat(path_.c_str(), &now) != 0) return !state_.is_null();
    if (!state_.is_null() && now.st_ino == seen_.st_ino && now.st_size == seen_.st_size &&
        now.st_mtim.tv_sec == seen_.st_mtim.tv_sec && now.st_mtim.tv_nsec == seen_.st_mtim.tv_nsec)
        return true;
    std::string error;
    std::optional<json> fresh = sim::load_state(path_, error);
    if (!fresh) return !state_.is_null();  // keep answering from the last good state
    state_ = std::move(*fresh);
    seen_ = now;
    return true;
}

bool SimulatedPort::enumerate(std::vector<UsbInterface>& out, std::string& error) {
    if (!sim::ensure_state(path_, error)) return false;
    std::optional<json> state = sim::load_state(path_, error);
    if (!state) return false;
    state_ = std::move(*state);
    ::stat(path_.c_str(), &seen_);
    several_ = state_.contains("cameras");
    for (size_t c = 0; c < sim::camera_count(state_); c++) {
        const json& cam = sim::camera_at(state_, c);
        // A skipped camera still counts in `c`, so unplugging one does not shift the "1-N" port of
        // those after it.
        if (cam.value("connected", true) == false || !cam.contains("interfaces")) continue;
        std::string port = sim::camera_port(cam, c);
        // The simulated picture's device, as the video plug-in names it.
        std::string node = "vuxa-sim:" + path_ + (several_ ? "#" + port : "");
        // What a video node that fails its checks looks like here.
        std::string fault = cam.value("node_fault", "");
        for (size_t i = 0; i < cam["interfaces"].size(); i++) {
            const json& it = cam["interfaces"][i];
            UsbInterface found;
            found.name = it["name"].get<std::string>();
            found.vendor = it["vendor"].get<uint16_t>();
            found.klass = it["class"].get<uint8_t>();
            found.subclass = it["subclass"].get<uint8_t>();
            found.number = it["number"].get<uint8_t>();
            found.serial = cam.value("serial", "");
            found.port = port;
            found.node = node;
            if (fault == "io") found.error = "cannot query " + node + ": Input/output error";
            if (fault == "other-driver")
                found.error = node + " is driven by 'vivid', not by the UVC driver (uvcvideo)";
            out.push_back(found);
            // Grows in step with `out`: the position of an interface there is the index open()
            // expects, and the pair leads back to its camera and interface in the document.
            listed_.emplace_back(c, i);
        }
    }
    return true;
}

bool SimulatedPort::open(size_t index, std::string&) {
    if (index >= listed_.size()) return false;
    auto [c, i] = listed_[index];
    const json& cam = sim::camera_at(state_, c);
    // The name and port are copied out, because later requests find the camera by port in a
    // document that may have been reloaded since.
    id_ = sim::camera_id(cam, c);
    port_ = sim::camera_port(cam, c);
    number_ = cam["interfaces"][i]["number"].get<int>();
    return true;
}

Refusal SimulatedPort::refusal(uint32_t status) const {
    switch (status) {
        case GONE:
            return Refusal::gone;
        case TIMED_OUT:
            return Refusal::timed_out;
        default:
            return Refusal::camera;
    }
}

uint32_t SimulatedPort::control_request(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue,
                                        uint16_t wIndex, uint16_t wLength, uint8_t* data) {
    // Has to come before the camera is looked up, since a reload replaces the document that `cam`
    // points into.
    reload_if_changed();
    json* cam = sim::camera_at_port(state_, port_);
    uint32_t status;
    uint64_t unplug = cam ? cam->value("unplug_after", ~uint64_t{0}) : 0;
    // The order matters: a request to an absent or disconnected camera is not counted. With
    // "unplug_after" 3, the count stands at 0, 1 and 2 for the first three requests, which pass,
    // and the fourth finds the camera gone.
    if (!cam || cam->value("connected", true) == false || requests_++ >= unplug) {
        status = GONE;
    } else {
        uint64_t delay = cam->value("delay_ms", uint64_t{0});
        // A camera slower than the host waits for is one that does not answer.
        if (delay >= static_cast<uint64_t>(REQUEST_TIMEOUT_MS)) {
            if (waits_) std::this_thread::sleep_for(std::chrono::milliseconds(REQUEST_TIMEOUT_MS));
            // The request never reaches answer(), so a SET that times out here changes nothing.
            status = TIMED_OUT;
        } else {
            // A delay below the timeout is slept through even after answer_at_once(), which only
            // drops the full wait.
            if (delay) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            status = answer(*cam, bmRequestType, bRequest, wValue, wIndex, wLength, data);
        }
    }
    if (!trace_.empty()) {
        bool sent = (bRequest & 0x80) == 0;
        // The bytes of a SET are the caller's and are shown even when refused. A GET's buffer
        // holds an answer only on success, so otherwise no data is shown.
        size_t shown = status == 0 || sent ? wLength : 0;
        write_trace(bRequest, wValue, wIndex, data, shown, status == 0);
    }
    return status;
}

uint32_t SimulatedPort::answer(json& cam, uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue,
                               uint16_t wIndex, uint16_t wLength, uint8_t* data) {
    const char* name = request_name(bRequest);
    bool get = (bRequest & 0x80) != 0;
    int unit = wIndex >> 8, selector = wValue >> 8;
    auto stall = [&](uint8_t code) {
        error_code_ = code;
        return STALLED;
    };
    if (!name || bmRequestType != (get ? 0xA1 : 0x21) || (wValue & 0xFF) != 0 ||
        (wIndex & 0xFF) != number_)
        return stall(INVALID_REQUEST);
    // The request error code control answers what the last request did,
    // and leaves it as it was.
    if (unit == 0 && selector == 0x02) {
        if (wLength != 1 || (bRequest != 0x81 && bRequest != 0x86)) return stall(INVALID_REQUEST);
        data[0] = bRequest == 0x86 ? 0x01 : error_code_;
        return 0;
    }
    error_code_ = NO_ERROR;  // until a stall says otherwise
    json* c = find_control(cam, unit, selector);
    if (!c) return stall(INVALID_CONTROL);
    int size = (*c)["size"].get<int>();
    if (wLength != (bRequest == 0x86 ? 1 : bRequest == 0x85 ? 2 : size))
        return stall(INVALID_REQUEST);
    if (const json* refusal = refused_by_list(cam, unit, selector, name)) {
        std::string as = refusal->value("as", "stall");
        if (as == "timeout") {
            if (waits_) std::this_thread::sleep_for(std::chrono::milliseconds(REQUEST_TIMEOUT_MS));
            return TIMED_OUT;
        }
        if (as == "unplug") {
            // Gone for good, as a cable pulled in the middle of the request.
            std::string error;
            sim::update_state(
                path_,
                [&](json& fresh) {
                    json* now = sim::camera_at_port(fresh, port_);
                    if (now) (*now)["connected"] = false;
                    return now != nullptr;
                },
                error);
            return GONE;
        }
        if (as == "short" && get && field_for(bRequest) && c->contains(field_for(bRequest)))
            encode((*c)[field_for(bRequest)], size, data);  // the first bytes are right
        if (as == "short") return SHORT;
        return stall(refusal->value("code", uint8_t{NO_ERROR}));
    }

    if (bRequest == 0x86) {
        data[0] = moves_by_itself(unit, selector) ? 0x0B : 0x03;  // GET, SET (and auto-update)
        return 0;
    }
    if (bRequest == 0x85) {
        data[0] = static_cast<uint8_t>(size);
        data[1] = 0;
        return 0;
    }
    if (get) {
        const char* field = field_for(bRequest);
        if (!c->contains(field)) return stall(INVALID_REQUEST);
        // Only a camera whose automatic modes move values asks whose they are.
        int64_t period = bRequest == 0x81 && moves_by_itself(unit, selector) ? move_period(cam) : 0;
        bool moving = period && owned_by_auto(cam, unit, selector);
        encode(moving ? moved(*c, period) : (*c)[field], size, data);
        return 0;
    }
    // Read-modify-write against the file, checked against the fresh state so
    // that a concurrent run's change is neither lost nor overridden.
    json value = decode(data, size, is_signed(*c));
    uint8_t code = NO_ERROR;
    bool gone = false;
    std::string error;
    sim::update_state(
        path_,
        [&](json& fresh) {
            json* now = sim::camera_at_port(fresh, port_);
            gone = !now || now->value("connected", true) == false;
            json* target = gone ? nullptr : find_control(*now, unit, selector);
            code = !target                               ? INVALID_CONTROL
                   : !in_range(*target, value)           ? OUT_OF_RANGE
                   : owned_by_auto(*now, unit, selector) ? WRONG_STATE
                                                         : NO_ERROR;
            if (code != NO_ERROR) return false;
            // A value an automatic mode lets go of stays where the mode took it.
            std::vector<std::pair<json*, json>> released;
            for (const MovingControl& mc : MOVING_CONTROLS)
                if (json* m = find_control(*now, mc.unit, mc.selector);
                    m && owned_by_auto(*now, mc.unit, mc.selector))
                    released.emplace_back(m, moved(*m, move_period(*now)));
            (*target)["cur"] = value;
            for (auto& [m, where] : released)
                if (!owned_by_auto(*now, (*m)["unit"].get<int>(), (*m)["selector"].get<int>()))
                    (*m)["cur"] = where;
            return true;
        },
        error);
    // The camera's own storage failing is no refusal: say what happened.
    if (!error.empty()) {
        fprintf(stderr, "vuxactl: %s\n", error.c_str());
        exit(1);
    }
    if (gone) return GONE;
    if (code != NO_ERROR) return stall(code);
    reload_if_changed();
    return 0;
}

void SimulatedPort::write_trace(uint8_t bRequest, uint16_t wValue, uint16_t wIndex,
                                const uint8_t* data, size_t length, bool answered) {
    // Room for the longest line: 43 characters of camera name with brackets, 44 of request, 16 of
    // data and 10 of outcome make 113. The limits of 40 name characters and 8 data bytes keep it
    // so.
    char line[160];
    const char* name = request_name(bRequest);
    char code[8];
    if (!name) snprintf(code, sizeof code, "0x%02X", bRequest);
    int n = several_ ? snprintf(line, sizeof line, "[%.40s] ", id_.c_str()) : 0;
    n += snprintf(line + n, sizeof line - n,
                  "%s unit=%d selector=0x%02X if=%d data=", name ? name : code, wIndex >> 8,
                  wValue >> 8, wIndex & 0xFF);
    for (size_t i = 0; i < length && i < 8; i++)
        n += snprintf(line + n, sizeof line - n, "%02X", data[i]);
    n += snprintf(line + n, sizeof line - n, " %s\n", answered ? "answered" : "refused");
    // One write with O_APPEND keeps lines whole when several runs trace at once.
    int fd = ::open(trace_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    // A trace that cannot be opened is skipped, and the request's result stands.
    if (fd < 0) return;
    ssize_t ignored = ::write(fd, line, static_cast<size_t>(n));
    (void)ignored;
    ::close(fd);
}
