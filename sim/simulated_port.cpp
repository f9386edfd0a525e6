#include "simulated_port.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using sim::json;

struct RequestName {
    uint8_t code;
    const char* name;
};

constexpr RequestName REQUESTS[] = {
    {0x01, "SET_CUR"}, {0x81, "GET_CUR"},  {0x82, "GET_MIN"}, {0x83, "GET_MAX"},
    {0x84, "GET_RES"}, {0x86, "GET_INFO"}, {0x87, "GET_DEF"},
};

const char* request_name(uint8_t code) {
    for (const RequestName& r : REQUESTS)
        if (r.code == code) return r.name;
    return nullptr;
}

// The state file entry that answers a GET, by request code.
const char* field_for(uint8_t code) {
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

json* find_control(json& state, int unit, int selector) {
    if (!state.contains("controls")) return nullptr;
    for (json& c : state["controls"])
        if (c["unit"] == unit && c["selector"] == selector) return &c;
    return nullptr;
}

bool matches(const json& pattern, int value) {
    return pattern == "*" || pattern == value;
}

bool refused_by_list(const json& state, int unit, int selector, const char* request) {
    if (!state.contains("refuse")) return false;
    for (const json& r : state["refuse"]) {
        if (!r.is_object()) continue;
        if (matches(r.value("unit", json()), unit) &&
            matches(r.value("selector", json()), selector) &&
            (r.value("request", json()) == "*" || r.value("request", json()) == request))
            return true;
    }
    return false;
}

// A control is signed when the camera says so, or when its range reaches below zero.
bool is_signed(const json& c) {
    if (c.contains("signed")) return c["signed"] == true;
    if (!c.contains("min")) return false;
    const json& min = c["min"];
    return min.is_array() ? (min[0] < 0 || min[1] < 0) : min < 0;
}

void encode(const json& value, int size, uint8_t* data) {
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
    if (sign && size < 8 && (u >> (8 * size - 1)) & 1) u |= ~uint64_t{0} << (8 * size);
    return sign ? json(static_cast<int64_t>(u)) : json(u);
}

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

// Whether an automatic mode owns the control at (unit, selector) right now.
bool owned_by_auto(json& state, int unit, int selector) {
    auto cur = [&](int u, int s) -> std::optional<int64_t> {
        json* c = find_control(state, u, s);
        if (!c || (*c)["cur"].is_array()) return std::nullopt;
        return (*c)["cur"].get<int64_t>();
    };
    std::optional<int64_t> gate;
    if (unit == 1 && selector == 0x06 && (gate = cur(1, 0x08))) return *gate != 0;
    if (unit == 5 && selector == 0x0A && (gate = cur(5, 0x0B))) return *gate != 0;
    if (unit == 1 && selector == 0x04 && (gate = cur(1, 0x02))) return *gate != 1;
    if (unit == 1 && selector == 0x09 && (gate = cur(1, 0x02))) return *gate == 2 || *gate == 4;
    return false;
}

}  // namespace

SimulatedPort::SimulatedPort(std::string path, const char* trace)
    : path_(std::move(path)), trace_(trace ? trace : "") {}

bool SimulatedPort::reload_if_changed() {
    struct stat now {};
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
    if (state_.value("connected", true) == false || !state_.contains("interfaces")) return true;
    for (const json& it : state_["interfaces"]) {
        out.push_back({it["name"].get<std::string>(), it["vendor"].get<uint16_t>(),
                       it["class"].get<uint8_t>(), it["subclass"].get<uint8_t>(),
                       it["number"].get<uint8_t>()});
    }
    return true;
}

bool SimulatedPort::open(size_t index) {
    if (!state_.contains("interfaces") || index >= state_["interfaces"].size()) return false;
    number_ = state_["interfaces"][index]["number"].get<int>();
    return true;
}

uint32_t SimulatedPort::control_request(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue,
                                        uint16_t wIndex, uint16_t wLength, uint8_t* data) {
    reload_if_changed();
    if (uint64_t delay = state_.value("delay_ms", uint64_t{0}))
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    uint32_t status = answer(bmRequestType, bRequest, wValue, wIndex, wLength, data);
    if (!trace_.empty()) {
        bool sent = (bRequest & 0x80) == 0;
        size_t shown = status == 0 || sent ? wLength : 0;
        write_trace(bRequest, wValue, wIndex, data, shown, status == 0);
    }
    return status;
}

uint32_t SimulatedPort::answer(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue,
                               uint16_t wIndex, uint16_t wLength, uint8_t* data) {
    const char* name = request_name(bRequest);
    bool get = (bRequest & 0x80) != 0;
    int unit = wIndex >> 8, selector = wValue >> 8;
    if (!name || bmRequestType != (get ? 0xA1 : 0x21) || (wValue & 0xFF) != 0 ||
        (wIndex & 0xFF) != number_ || state_.value("connected", true) == false)
        return STALLED;
    json* c = find_control(state_, unit, selector);
    if (!c) return STALLED;
    int size = (*c)["size"].get<int>();
    if (wLength != (bRequest == 0x86 ? 1 : size)) return STALLED;
    if (refused_by_list(state_, unit, selector, name)) return STALLED;

    if (bRequest == 0x86) {
        data[0] = 0x03;  // GET and SET supported
        return 0;
    }
    if (get) {
        const char* field = field_for(bRequest);
        if (!c->contains(field)) return STALLED;
        encode((*c)[field], size, data);
        return 0;
    }
    // Read-modify-write against the file, checked against the fresh state so
    // that a concurrent run's change is neither lost nor overridden.
    json value = decode(data, size, is_signed(*c));
    bool accepted = false;
    std::string error;
    sim::update_state(
        path_,
        [&](json& fresh) {
            json* target = find_control(fresh, unit, selector);
            accepted = target && in_range(*target, value) && !owned_by_auto(fresh, unit, selector);
            if (accepted) (*target)["cur"] = value;
            return accepted;
        },
        error);
    // The camera's own storage failing is no refusal: say what happened.
    if (!error.empty()) {
        fprintf(stderr, "vuxactl: %s\n", error.c_str());
        exit(1);
    }
    if (!accepted) return STALLED;
    reload_if_changed();
    return 0;
}

void SimulatedPort::write_trace(uint8_t bRequest, uint16_t wValue, uint16_t wIndex,
                                const uint8_t* data, size_t length, bool answered) {
    char line[160];
    const char* name = request_name(bRequest);
    char code[8];
    if (!name) snprintf(code, sizeof code, "0x%02X", bRequest);
    int n =
        snprintf(line, sizeof line, "%s unit=%d selector=0x%02X if=%d data=", name ? name : code,
                 wIndex >> 8, wValue >> 8, wIndex & 0xFF);
    for (size_t i = 0; i < length && i < 8; i++)
        n += snprintf(line + n, sizeof line - n, "%02X", data[i]);
    n += snprintf(line + n, sizeof line - n, " %s\n", answered ? "answered" : "refused");
    // One write with O_APPEND keeps lines whole when several runs trace at once.
    int fd = ::open(trace_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t ignored = ::write(fd, line, static_cast<size_t>(n));
    (void)ignored;
    ::close(fd);
}
