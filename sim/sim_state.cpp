/*
 * Loads, checks and rewrites the JSON document that describes one simulated camera or several.
 * Text goes from load_state into parse_state, which refuses oversized, deeply nested or malformed
 * input before check examines the fields, so the accessors work on a document of known shape. On
 * the way out, format_state produces the text, write_temp puts it in a temporary file beside the
 * target, and save_state renames that file into place, while ensure_state links it only where
 * nothing exists yet. update_state joins both directions under a file lock. Nothing is kept in
 * memory between calls: the files are the only shared state.
 */
#include "sim_state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace sim {

namespace {

// A bound passed as null is left out of the object altogether instead of being stored as a JSON
// null, which is_value would reject when the file is read back.
json control(int unit, int selector, int size, const json& cur, const json& min, const json& max,
             const json& def, const json& res) {
    json c = {{"unit", unit}, {"selector", selector}, {"size", size}, {"cur", cur}};
    if (!min.is_null()) c["min"] = min;
    if (!max.is_null()) c["max"] = max;
    if (!def.is_null()) c["def"] = def;
    if (!res.is_null()) c["res"] = res;
    return c;
}

// Like a real UVC camera, the auto toggles, the AE mode and the power line
// frequency answer no MIN or MAX.
json toggle(int unit, int selector, const json& cur, const json& def, const json& res = nullptr) {
    return control(unit, selector, 1, cur, nullptr, nullptr, def, res);
}

// Size 8 holds a pair (two signed 32-bit halves); every other size one number.
bool is_value(const json& v, int size) {
    // Only the kind of number is tested, so 1.5 fails. With size 8, [0, 0] passes, while a lone 0
    // or [0] does not.
    if (size != 8) return v.is_number_integer();
    return v.is_array() && v.size() == 2 && v[0].is_number_integer() && v[1].is_number_integer();
}

// A day: longer is a mistake, and past 2^63 ns the sleep would wrap.
constexpr uint64_t MAX_DELAY_MS = 86'400'000;
// Deeper nesting is no state file; the parser would recurse until it crashes.
constexpr int MAX_DEPTH = 64;
constexpr size_t MAX_BYTES = 4 << 20;

// Expects an integer and a `most` that is not negative. The parser stores non-negative literals as
// unsigned and negative ones as signed, hence the two branches: with `most` 255, 256 fails in the
// first and -1 in the second.
bool fits(const json& v, int64_t most) {
    return v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(most)
                                  : v.get<int64_t>() >= 0 && v.get<int64_t>() <= most;
}

// How deeply arrays and objects nest in `text`, outside strings.
int nesting(const std::string& text) {
    // Works on raw text that may not be JSON at all, so it only counts brackets and leaves it to
    // the parser to notice mismatched ones. For {"a":["]"]} the brace gives 1 and the bracket 2;
    // the quoted bracket is skipped, and the result is 2.
    int depth = 0, deepest = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (quoted) {
            // Stepping over the character after a backslash keeps an escaped quote from ending the
            // string early, which would make later brackets in it count.
            if (c == '\\')
                i++;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            depth--;
        }
    }
    return deepest;
}

// Serial numbers and ports as a USB device gives them: short printable text.
bool is_label(const json& v) {
    if (!v.is_string()) return false;
    const std::string& text = v.get_ref<const std::string&>();
    if (text.empty() || text.size() > 126) return false;
    // Bytes from 0x80 up fail whether char is signed or not: as negative values they are below
    // 0x21, otherwise they are above 0x7E.
    for (char c : text)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

// Returns an empty string when the camera is acceptable, otherwise the first fault found, worded
// to follow the name of the file or the camera. Keys it doesn't test are let through without a
// fault, and apart from the entries inside the lists every key is optional.
std::string check_camera(const json& s) {
    if (!s.is_object()) return "is not an object";
    if (s.contains("port") && !is_label(s["port"]))
        return "\"port\" is not 1 to 126 printable characters without spaces";
    // A serial number is whatever the device says, odd characters and all.
    if (s.contains("serial") &&
        (!s["serial"].is_string() || s["serial"].get_ref<const std::string&>().empty() ||
         s["serial"].get_ref<const std::string&>().size() > 126))
        return "\"serial\" is not a text of 1 to 126 bytes";
    // Comparing a JSON value with a text is also defined for numbers, objects and so on; they are
    // simply unequal, so a wrong type is refused here without a test of its own.
    if (s.contains("node_fault") && s["node_fault"] != "io" && s["node_fault"] != "other-driver")
        return "\"node_fault\" is not \"io\" or \"other-driver\"";
    if (s.contains("unplug_after") && !s["unplug_after"].is_number_unsigned())
        return "\"unplug_after\" is not a whole number of requests";
    if (s.contains("connected") && !s["connected"].is_boolean())
        return "\"connected\" is not true or false";
    if (s.contains("picture_taken") && !s["picture_taken"].is_boolean())
        return "\"picture_taken\" is not true or false";
    if (s.contains("uvc_version") && s["uvc_version"] != "1.0" && s["uvc_version"] != "1.1" &&
        s["uvc_version"] != "1.5")
        return "\"uvc_version\" is not \"1.0\", \"1.1\" or \"1.5\"";
    // The type test has to come before the range test below, because get throws on a value that is
    // not a number. A negative delay such as -5 is stored as signed and already fails here.
    if (s.contains("delay_ms") && !s["delay_ms"].is_number_unsigned())
        return "\"delay_ms\" is not a whole number of milliseconds";
    if (s.contains("delay_ms") && s["delay_ms"].get<uint64_t>() > MAX_DELAY_MS)
        return "\"delay_ms\" is more than a day (" + std::to_string(MAX_DELAY_MS) + ")";
    for (const char* list : {"interfaces", "controls", "refuse"})
        if (s.contains(list) && !s[list].is_array())
            return std::string("\"") + list + "\" is not an array";
    if (s.contains("interfaces")) {
        for (size_t i = 0; i < s["interfaces"].size(); i++) {
            const json& it = s["interfaces"][i];
            std::string where = "interfaces[" + std::to_string(i) + "]";
            if (!it.is_object()) return where + " is not an object";
            if (!it.contains("name") || !it["name"].is_string())
                return where + " needs a \"name\" text";
            // Each key is paired with its largest allowed value: 65535 for the vendor, 255 for the
            // others. The integer test precedes fits, which reads the value as an integer without
            // checking.
            for (const auto& [key, most] : {std::pair{"vendor", 0xFFFF},
                                            {"class", 0xFF},
                                            {"subclass", 0xFF},
                                            {"number", 0xFF}}) {
                if (!it.contains(key) || !it[key].is_number_integer())
                    return where + " needs a \"" + key + "\" number";
                if (!fits(it[key], most))
                    return where + " has a \"" + key + "\" outside 0 to " + std::to_string(most);
            }
        }
    }
    if (s.contains("controls")) {
        for (size_t i = 0; i < s["controls"].size(); i++) {
            const json& c = s["controls"][i];
            std::string where = "controls[" + std::to_string(i) + "]";
            if (!c.is_object()) return where + " is not an object";
            for (const char* key : {"unit", "selector", "size"})
                if (!c.contains(key) || !c[key].is_number_integer())
                    return where + " needs a \"" + key + "\" number";
            for (const char* key : {"unit", "selector"})
                if (!fits(c[key], 0xFF)) return where + " has a \"" + key + "\" outside 0 to 255";
            int size = c["size"].get<int>();
            if (size != 1 && size != 2 && size != 4 && size != 8)
                return where + " has a size other than 1, 2, 4 or 8";
            // The bounds are optional, since toggle leaves out MIN and MAX. The size must be
            // settled first, because it decides whether a single integer or a pair is expected.
            for (const char* key : {"cur", "min", "max", "def", "res"})
                if (c.contains(key) && !is_value(c[key], size))
                    return where + " has a \"" + key + "\" that does not fit its size";
            if (!c.contains("cur")) return where + " needs a \"cur\" value";
        }
    }
    if (s.contains("refuse")) {
        for (size_t i = 0; i < s["refuse"].size(); i++) {
            const json& r = s["refuse"][i];
            std::string where = "refuse[" + std::to_string(i) + "]";
            if (!r.is_object()) return where + " is not an object";
            // "*" is accepted in place of a number. The type test comes first, and the comparison
            // with "*" covers whatever is not an integer.
            for (const char* key : {"unit", "selector"})
                if (!r.contains(key) || !(r[key].is_number_integer() || r[key] == "*"))
                    return where + " needs a \"" + key + "\" number or \"*\"";
            if (!r.contains("request") || !r["request"].is_string())
                return where + " needs a \"request\" name or \"*\"";
            if (r.contains("as") && r["as"] != "stall" && r["as"] != "short" &&
                r["as"] != "timeout" && r["as"] != "unplug")
                return where +
                       " has an \"as\" other than \"stall\", \"short\", \"timeout\" or "
                       "\"unplug\"";
            // "code" may be absent, but when present it must be a non-negative integer: fits alone
            // would throw on a text.
            if (r.contains("code") && !(r["code"].is_number_unsigned() && fits(r["code"], 0xFF)))
                return where + " has a \"code\" outside 0 to 255";
        }
    }
    return {};
}

// Without "cameras" the document itself is the camera. With it, only the array's entries are
// checked, and an empty array passes as a file with no cameras.
std::string check(const json& s) {
    if (!s.is_object()) return "the top level is not an object";
    if (!s.contains("cameras")) return check_camera(s);
    if (!s["cameras"].is_array()) return "\"cameras\" is not an array";
    // Serial numbers may be shared, as cheap cameras do; ports never are.
    std::vector<std::string> ports;
    for (size_t i = 0; i < s["cameras"].size(); i++) {
        std::string where = "cameras[" + std::to_string(i) + "]";
        std::string fault = check_camera(s["cameras"][i]);
        if (!fault.empty()) return where.append(fault[0] == 'i' ? " " : ": ").append(fault);
        // Compares the effective ports, including those derived from the position. If the first
        // camera says "1-2" and the second names no port, the second also becomes "1-2" and the
        // file is refused.
        std::string port = camera_port(s["cameras"][i], i);
        if (std::find(ports.begin(), ports.end(), port) != ports.end())
            return where.append(" has the port \"").append(port).append("\" of another camera");
        ports.push_back(port);
    }
    return {};
}

// The lock needs a file of its own: save_state replaces the state file by rename, so a lock held
// on the state file would stay with the old one while another process locked the new one.
std::string lock_path(const std::string& path) {
    return path + ".lock";
}

}  // namespace

// check_camera does not test "auto_moves_ms", so odd values are settled here: a missing key, a
// text or a fraction gives 0, and so does a negative number. 250 stays 250.
int64_t move_period(const json& camera) {
    const json* period = camera.contains("auto_moves_ms") ? &camera["auto_moves_ms"] : nullptr;
    return period && period->is_number_integer() ? std::max<int64_t>(period->get<int64_t>(), 0) : 0;
}

json default_state() {
    // Whatever is changed or added here must still pass check_camera: ensure_state writes this
    // document without checking it, and the next load_state would refuse the file.
    json controls = json::array({
        toggle(1, 0x08, 1, 1),                         // focus-auto
        control(1, 0x06, 2, 120, 0, 1023, 120, 1),     // focus
        toggle(1, 0x02, 8, 8, 0x0F),                   // exposure-mode, res = modes
        control(1, 0x04, 4, 156, 3, 2047, 156, 1),     // exposure, 100 us
        control(1, 0x09, 2, 280, 180, 1600, 280, 10),  // iris, f x100
        control(10, 0x02, 2, 240, 240, 700, 240, 1),   // lens, mm x10
        control(1, 0x0B, 2, 100, 100, 400, 100, 1),    // zoom, 100 = 1x
        control(1, 0x0D, 8, json::array({0, 0}), json::array({-36000, -36000}),
                json::array({36000, 36000}), json::array({0, 0}), json::array({3600, 3600})),
        control(5, 0x02, 2, 0, -64, 64, 0, 1),            // brightness
        control(5, 0x03, 2, 50, 0, 100, 50, 1),           // contrast
        control(5, 0x07, 2, 50, 0, 100, 50, 1),           // saturation
        control(5, 0x08, 2, 2, 0, 7, 2, 1),               // sharpness
        control(5, 0x04, 2, 0, 0, 255, 0, 1),             // gain
        toggle(5, 0x0B, 1, 1),                            // wb-auto
        control(5, 0x0A, 2, 4600, 2800, 6500, 4600, 10),  // wb, kelvin
        toggle(5, 0x05, 2, 2),                            // powerline
    });
    // No "port" or "serial" is set, so this camera gets the port "1-1" and the same text as its
    // id.
    return json{
        {"connected", true},
        {"delay_ms", 0},
        {"interfaces", json::array({json{{"name", "Vuxa Core"},
                                         {"vendor", 1133},
                                         {"class", 14},
                                         {"subclass", 1},
                                         {"number", 0}}})},
        {"controls", controls},
        {"refuse", json::array()},
    };
}

size_t camera_count(const json& state) {
    return state.contains("cameras") ? state["cameras"].size() : 1;
}

// The reference points into `state`, so edits through it change the document, and it must not
// outlive the document or a resize of the array. Keep the index below camera_count; in the
// single-camera form it is ignored.
json& camera_at(json& state, size_t index) {
    return state.contains("cameras") ? state["cameras"][index] : state;
}

// Here an index past the end is undefined behaviour, because a const array cannot be extended.
const json& camera_at(const json& state, size_t index) {
    return state.contains("cameras") ? state["cameras"][index] : state;
}

std::string camera_port(const json& camera, size_t index) {
    if (camera.contains("port") && camera["port"].is_string()) return camera["port"];
    // Positions count from 0 but port names from 1: index 0 becomes "1-1". Reordering the array
    // therefore renames cameras that have no "port" of their own.
    return "1-" + std::to_string(index + 1);
}

std::string camera_id(const json& camera, size_t index) {
    if (camera.contains("serial") && camera["serial"].is_string()) return camera["serial"];
    return camera_port(camera, index);
}

// The first match is the only one in a checked document, since check refuses duplicate ports. The
// pointer leads into `state` and is subject to the same lifetime as a reference from camera_at.
json* camera_at_port(json& state, const std::string& port) {
    for (size_t i = 0; i < camera_count(state); i++)
        if (camera_port(camera_at(state, i), i) == port) return &camera_at(state, i);
    return nullptr;
}

// One interface, control or refusal per line; several cameras each laid
// out the same way, one level deeper.
static void format_object(std::ostringstream& out, const json& object, const std::string& indent) {
    out << "{\n";
    size_t n = 0;
    for (auto it = object.begin(); it != object.end(); ++it, ++n) {
        // Dumping the key as a JSON string adds the quotes and escapes any special characters in
        // it.
        out << indent << "  " << json(it.key()).dump() << ": ";
        // An empty array takes the other branch and is written as [] on the key's own line.
        if (it->is_array() && !it->empty()) {
            out << "[\n";
            for (size_t i = 0; i < it->size(); i++) {
                out << indent << "    ";
                // Only entries of "cameras" are laid out recursively; entries of other arrays are
                // dumped compactly, which is what keeps each on one line. The four extra spaces
                // line the closing brace up with the entry's start.
                if (it.key() == "cameras" && (*it)[i].is_object())
                    format_object(out, (*it)[i], indent + "    ");
                else
                    out << (*it)[i].dump();
                out << (i + 1 < it->size() ? ",\n" : "\n");
            }
            out << indent << "  ]";
        } else {
            out << it->dump();
        }
        out << (n + 1 < object.size() ? ",\n" : "\n");
    }
    out << indent << "}";
}

std::string format_state(const json& state) {
    std::ostringstream out;
    format_object(out, state, "");
    out << "\n";
    return out.str();
}

std::optional<json> load_state(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "simulated camera: cannot read " + path + ": " + strerror(errno);
        return std::nullopt;
    }
    // Only what the file holds, up to one byte past the cap: a buffer of the
    // cap's size would cost every run its page faults.
    std::string text;
    char chunk[16384];
    // The loop tests gcount and not the stream, because the last, partly filled chunk sets the
    // fail state and still has to be appended. 256 full chunks make exactly 4 MiB, which is
    // allowed, so one more read is made to learn whether the file goes on.
    while (text.size() <= MAX_BYTES && in.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<size_t>(in.gcount()));
    std::optional<json> state = parse_state(text, error);
    // parse_state's message begins with a space or a colon, so it can directly follow the path.
    if (!state) error = "simulated camera: " + path + error;
    return state;
}

std::optional<json> parse_state(const std::string& text, std::string& error) {
    if (text.size() > MAX_BYTES) {
        error = " is larger than " + std::to_string(MAX_BYTES >> 20) + " MiB";
        return std::nullopt;
    }
    // Has to run before the parse, since the depth limit is there to protect the parser's own
    // recursion.
    if (nesting(text) > MAX_DEPTH) {
        error = " nests deeper than " + std::to_string(MAX_DEPTH) + " levels";
        return std::nullopt;
    }
    // With exceptions turned off, a syntax error yields a discarded value, which must be tested
    // for before anything else uses the result.
    json state = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (state.is_discarded()) {
        error = " is not valid JSON";
        return std::nullopt;
    }
    if (std::string fault = check(state); !fault.empty()) {
        error = ": " + fault;
        return std::nullopt;
    }
    return state;
}

// A fresh, exclusive temporary file beside `path`: never one that somebody
// planted there (a link at a guessable name would redirect the write).
static bool write_temp(const std::string& path, const std::string& text, std::string& tmp,
                       std::string& error) {
    // mkostemp replaces the six X characters in place, so `name` holds the real name afterwards.
    // Staying in the target's directory matters because rename and link do not work across file
    // systems.
    std::string name = path + ".tmp.XXXXXX";
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "simulated camera: cannot write " + name + ": " + strerror(errno);
        return false;
    }
    // Set only once the file exists. On success the caller owns the file and must rename or remove
    // it; on failure it is removed below.
    tmp = name;
    // mkostemp creates the file readable by its owner only, and fchmod opens it to other users'
    // reads regardless of the umask. If that fails, nothing is written and errno still tells why.
    ssize_t written = ::fchmod(fd, 0644) == 0 ? ::write(fd, text.data(), text.size()) : -1;
    int why = written < 0 ? errno : ENOSPC;  // a short write means the disk is full
    bool ok = written == static_cast<ssize_t>(text.size());
    // close comes first in the condition so that it runs in either case. It can report a delayed
    // write error, but an earlier failure keeps its own reason.
    if (::close(fd) != 0 && ok) {
        why = errno;
        ok = false;
    }
    if (!ok) {
        error = "simulated camera: cannot write " + tmp + ": " + strerror(why);
        ::unlink(tmp.c_str());
    }
    return ok;
}

// Takes no lock and does not check the document. Readers see either the old file or the complete
// new one, but a caller that first read the state should go through update_state, or it may
// overwrite another process's change.
bool save_state(const std::string& path, const json& state, std::string& error) {
    std::string tmp;
    if (!write_temp(path, format_state(state), tmp, error)) return false;
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "simulated camera: cannot replace " + path + ": " + strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool ensure_state(const std::string& path, std::string& error) {
    // Only a shortcut for the usual case: an existing file is accepted without being read. If
    // another process creates it after this test, the link below settles the race.
    if (::access(path.c_str(), F_OK) == 0) return true;
    std::string tmp;
    if (!write_temp(path, format_state(default_state()), tmp, error)) return false;
    // link() never replaces: a file another process created first wins.
    bool ok = ::link(tmp.c_str(), path.c_str()) == 0 || errno == EEXIST;
    // The message is built before unlink, which could change errno.
    if (!ok) error = "simulated camera: cannot create " + path + ": " + strerror(errno);
    ::unlink(tmp.c_str());
    // Removing the temporary name leaves the state file in place, since after link both names
    // refer to the same file.
    return ok;
}

bool update_state(const std::string& path, const std::function<bool(json&)>& change,
                  std::string& error) {
    // The lock file is created when needed and left in place afterwards. `change` runs while the
    // lock is held, so it must not call update_state for the same path: the second flock would
    // wait for the first forever.
    int lock = ::open(lock_path(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0) {
        error = "simulated camera: cannot lock " + path + ": " + strerror(errno);
        return false;
    }
    bool ok = false;
    if (::flock(lock, LOCK_EX) == 0) {
        // Loading only after the lock is granted means `change` sees the previous writer's result.
        // When it returns false nothing is written and the call still succeeds; when loading
        // fails, `ok` stays false and `error` is already set. The changed document is not checked
        // again, so `change` must leave it valid.
        if (std::optional<json> state = load_state(path, error))
            ok = !change(*state) || save_state(path, *state, error);
    } else {
        error = "simulated camera: cannot lock " + path + ": " + strerror(errno);
    }
    ::close(lock);
    // Closing the descriptor has released the lock by now, after the new file was already in
    // place, so the next waiting process reads the updated state.
    return ok;
}

}  // namespace sim
