#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "failures.h"
#include "vuxactl.h"

static const char USAGE[] =
    "usage: vuxactl [--json] | get NAME | set NAME VALUE [VALUE] | adjust NAME DELTA [DELTA] | "
    "reset NAME\n"
    "       vuxactl cameras [--json]      the attached Vuxas, their ids and whether they can be "
    "used\n"
    "       vuxactl watch [--json]        the controls, then each change as it happens, until "
    "ended\n"
    "       vuxactl --camera ID COMMAND   address one camera by its id or port path (also "
    "VUXA_CAMERA=ID)\n"
    "controls: focus-auto focus exposure-mode exposure iris lens zoom pantilt brightness "
    "contrast\n"
    "          saturation sharpness gain wb-auto wb powerline\n";

// Texts from the camera are printable ASCII (device_text sees to it); a
// reason may quote a path, so quotes, backslashes and controls are escaped.
static std::string json_text(const std::string& text) {
    return failures::jsonString(text);
}

// Opens no camera, so one that cannot be used is listed too, with its error as the state. An empty
// list is a success: a bare [] in JSON, the heading alone in the table.
static int list_cameras(UsbPort& port, bool json) {
    std::vector<Vuxa> cameras;
    if (!list_vuxas(port, cameras)) return EXIT_FAILURE_RUNTIME;
    std::string out;
    if (json) {
        out = "[";
        const char* separator = "";
        for (const Vuxa& c : cameras) {
            const UsbInterface& it = c.info;
            out += separator;
            out += "\n  {\"id\": " + json_text(it.id) + ", \"name\": " + json_text(it.name) +
                   ", \"node\": " + (it.node.empty() ? "null" : json_text(it.node)) +
                   ", \"port\": " + (it.port.empty() ? "null" : json_text(it.port)) +
                   ", \"backend\": " + json_text(port.backend()) +
                   ", \"error\": " + (c.usable.empty() ? json_text(c.error) : "null") + "}";
            separator = ",";
        }
        out += cameras.empty() ? "]\n" : "\n]\n";
    } else {
        static const char FORMAT[] = "%-16s %-16s %-24s %-9s %s\n";
        char line[1024];
        snprintf(line, sizeof line, FORMAT, "id", "name", "node", "backend", "state");
        out = line;
        for (const Vuxa& c : cameras) {
            const UsbInterface& it = c.info;
            std::string at = it.node.empty() ? "port " + it.port : it.node;
            std::string state = c.usable.empty() ? "cannot be used: " + c.error : "ready";
            snprintf(line, sizeof line, FORMAT, it.id.c_str(), it.name.c_str(), at.c_str(),
                     port.backend(), state.c_str());
            out += line;
        }
    }
    fputs(out.c_str(), stdout);
    return EXIT_OK;
}

static const char TABLE_FORMAT[] = "%-14s %-15s %-15s %-15s %-9s  %s\n";

// One row's texts, with `none` standing for a refused read. Returns false when
// the current value is unreadable (the row is left out).
struct row_texts {
    char cur[TEXT_SIZE], min[TEXT_SIZE], max[TEXT_SIZE], def[TEXT_SIZE];
    // Null when the row is not locked, otherwise the name of the control that locks it.
    const char* gate;
};

// `complaints` gathers the rows that could not be read: a listing that read
// nothing says so in one line instead.
static bool gather(const ctl* row, int json, row_texts& t, Complaints& complaints) {
    const char* none = json ? "null" : "-";
    snprintf(t.cur, TEXT_SIZE, "%s", none);
    snprintf(t.min, TEXT_SIZE, "%s", none);
    snprintf(t.max, TEXT_SIZE, "%s", none);
    snprintf(t.def, TEXT_SIZE, "%s", none);
    int64_t vals[2] = {0, 0};
    if (read_vals(row, GET_CUR, vals) != 0) {
        complaints.emplace_back(unread_code(), row);
        return false;
    }
    fmt(row, vals, t.cur, json);
    if (row->kind == NUMERIC || row->kind == PAIR) {
        int64_t bound[2] = {0, 0};
        if (read_vals(row, GET_MIN, bound) == 0) fmt(row, bound, t.min, json);
        int64_t top[2] = {0, 0};
        if (read_vals(row, GET_MAX, top) == 0) fmt(row, top, t.max, json);
    }
    int64_t def[2] = {0, 0};
    if (read_vals(row, GET_DEF, def) == 0) fmt(row, def, t.def, json);
    t.gate = locked_by(row);
    return true;
}

// A row of the table, its line ending included.
static std::string table_row(const ctl* row, const row_texts& t) {
    char notes[NOTES_SIZE];
    if (t.gate)
        snprintf(notes, sizeof notes, "locked: set %s to %s", t.gate, lock_advice(t.gate));
    else
        snprintf(notes, sizeof notes, "%s", row->notes);
    char line[512];
    snprintf(line, sizeof line, TABLE_FORMAT, row->name, t.cur, t.min, t.max, t.def, notes);
    return line;
}

// A control's entry in the JSON listing, its members between braces.
static std::string json_entry(const row_texts& t) {
    char entry[384];
    snprintf(entry, sizeof entry,
             "\"value\": %s, \"min\": %s, \"max\": %s, \"default\": %s, \"locked\": %s", t.cur,
             t.min, t.max, t.def, t.gate ? "true" : "false");
    return entry;
}

// Both listings are printed whole at the end: a run that ends because the
// camera went away prints no half listing. A camera that answered no read at
// all is not listed as one with no controls.
static int finish_listing(bool any, const Complaints& complaints, const std::string& out) {
    if (!any) {
        fail(failures::Code::nothing_read);
        return EXIT_FAILURE_RUNTIME;
    }
    for (const auto& [code, row] : complaints) fail(code, {.control = row->name});
    fputs(out.c_str(), stdout);
    return EXIT_OK;
}

static int list_table() {
    char line[512];
    snprintf(line, sizeof line, TABLE_FORMAT, "control", "current", "min", "max", "default",
             "notes");
    std::string out = line;
    Complaints complaints;
    bool any = false;
    for (const ctl& row : CTLS) {
        row_texts t;
        if (!gather(&row, 0, t, complaints)) continue;
        any = true;
        out += table_row(&row, t);
    }
    return finish_listing(any, complaints, out);
}

static int list_json() {
    std::string out = "{";
    Complaints complaints;
    const char* separator = "";
    for (const ctl& row : CTLS) {
        row_texts t;
        if (!gather(&row, 1, t, complaints)) continue;
        out += std::string(separator) + "\n  \"" + row.name + "\": {" + json_entry(t) + "}";
        separator = ",";
    }
    out += "\n}\n";
    return finish_listing(*separator != '\0', complaints, out);
}

// `watch`: every control's row, then each row again as it changes, one line
// each, as the camera's own events say (another program's write, a value
// an automatic mode moves). Ends with the camera's going (status 1), or
// on SIGTERM or SIGINT (status 0).
static volatile sig_atomic_t stop_watching = 0;

static std::string watch_line(const ctl* row, bool json) {
    row_texts t;
    Complaints ignored;
    if (!gather(row, json, t, ignored)) return {};
    if (json) return std::string("{\"name\": \"") + row->name + "\", " + json_entry(t) + "}\n";
    return table_row(row, t);
}

// Standard output's reader went away (the window that ran it is gone): the
// watch has nobody to tell.
static bool readerGone() {
    pollfd out{STDOUT_FILENO, 0, 0};
    return ::poll(&out, 1, 0) > 0 && (out.revents & (POLLERR | POLLHUP | POLLNVAL));
}

static int watch(bool json) {
    std::vector<std::pair<int, int>> at;
    for (const ctl& row : CTLS) at.emplace_back(row.unit, row.selector);
    if (!intf->watch(at)) {
        fail(failures::Code::cannot_watch, {.detail = intf->backend()});
        return EXIT_FAILURE_RUNTIME;
    }
    struct sigaction ending = {};
    ending.sa_handler = [](int) { stop_watching = 1; };
    sigemptyset(&ending.sa_mask);
    sigaction(SIGTERM, &ending, nullptr);  // no SA_RESTART: the wait ends
    sigaction(SIGINT, &ending, nullptr);
    // Each change whole, at once, whoever reads it (a pipe included): the
    // rows one event changed go out in one write.
    setvbuf(stdout, nullptr, _IOFBF, 16384);
    if (!json) {
        char header[256];
        snprintf(header, sizeof header, TABLE_FORMAT, "control", "current", "min", "max", "default",
                 "notes");
        fputs(header, stdout);
    }
    std::vector<std::string> shown(NCTLS);
    bool any = false;
    for (size_t i = 0; i < NCTLS; ++i) {
        shown[i] = watch_line(&CTLS[i], json);
        any = any || !shown[i].empty();
        fputs(shown[i].c_str(), stdout);
    }
    fflush(stdout);
    if (!any) {
        fail(failures::Code::nothing_read);
        return EXIT_FAILURE_RUNTIME;
    }
    std::vector<size_t> changed;
    while (!stop_watching && !readerGone()) {
        if (!intf->await(changed, STDOUT_FILENO)) {
            if (stop_watching) break;
            fail(failures::Code::disconnected);
            return EXIT_FAILURE_RUNTIME;
        }
        // A row is said again only when what it says changed.
        for (size_t i : changed) {
            std::string line = watch_line(&CTLS[i], json);
            if (line == shown[i]) continue;
            shown[i] = line;
            fputs(line.c_str(), stdout);
        }
        fflush(stdout);
    }
    return EXIT_OK;
}

static int get(const ctl* row) {
    int64_t vals[2] = {0, 0};
    if (read_vals(row, GET_CUR, vals) != 0) {
        fail_unread(row);
        return EXIT_FAILURE_RUNTIME;
    }
    char text[TEXT_SIZE];
    fmt(row, vals, text, 0);
    printf("%s\n", text);
    return EXIT_OK;
}

static int reset(const ctl* row) {
    int64_t vals[2] = {0, 0};
    if (read_vals(row, GET_DEF, vals) != 0) {
        fail(failures::Code::no_default, {.control = row->name});
        return EXIT_FAILURE_RUNTIME;
    }
    return write_vals(row, vals);
}

static int64_t saturating_add(int64_t a, int64_t b) {
    int64_t sum;
    // Overflow needs both numbers to have the same sign, so the sign of b alone tells which end
    // was passed.
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

// `set` and `adjust`: values (or deltas) start at argv[0].
static int set_or_adjust(const ctl* row, bool adjust, int argc, char** argv) {
    int n = row->kind == PAIR ? 2 : 1;
    if (argc < n) {
        fail(failures::Code::needs_values, {.control = row->name, .low = n});
        return EXIT_FAILURE_USAGE;
    }
    int64_t vals[2] = {0, 0};
    if (adjust) {
        if (row->kind == BOOL || row->kind == MODE) {
            fail(failures::Code::adjust_numeric);
            return EXIT_FAILURE_USAGE;
        }
        if (read_vals(row, GET_CUR, vals) != 0) {
            fail_unread(row);
            return EXIT_FAILURE_RUNTIME;
        }
    }
    for (int i = 0; i < n; i++) {
        int64_t parsed = 0;
        if (!parse_value(row, argv[i], &parsed)) {
            fail(failures::Code::invalid_value, {.control = row->name, .value = argv[i]});
            return EXIT_FAILURE_USAGE;
        }
        // A huge delta saturates instead of wrapping round.
        vals[i] = saturating_add(vals[i], parsed);
    }
    return write_vals(row, vals);
}

int run_command(UsbPort& port, int argc, char** argv, const char* camera) {
    // "--camera ID" (or "--camera=ID") before the command addresses that camera.
    if (argc > 1 && !strncmp(argv[1], "--camera", 8) && (argv[1][8] == '\0' || argv[1][8] == '=')) {
        const char* id = argv[1][8] == '=' ? argv[1] + 9 : argc > 2 ? argv[2] : nullptr;
        if (!id || !*id) {
            fail(failures::Code::camera_needs_id);
            return EXIT_FAILURE_USAGE;
        }
        int used = argv[1][8] == '=' ? 1 : 2;
        camera = id;
        argv[used] = argv[0];
        argv += used;
        argc -= used;
    }
    const char* command = argc > 1 ? argv[1] : nullptr;
    if (command &&
        (!strcmp(command, "-h") || !strcmp(command, "--help") || !strcmp(command, "help"))) {
        fputs(USAGE, stdout);
        return EXIT_OK;
    }
    if (command && !strcmp(command, "--version")) {
        printf("vuxactl (Vuxa Control) %s\n", VUXA_VERSION);
        return EXIT_OK;
    }
    if (command && !strcmp(command, "cameras")) {
        bool json = argc > 2 && !strcmp(argv[2], "--json");
        if (argc > (json ? 3 : 2)) {
            fail(failures::Code::cameras_args, {.value = argv[json ? 3 : 2]});
            return EXIT_FAILURE_USAGE;
        }
        return list_cameras(port, json);
    }
    if (!discover(port, camera)) return EXIT_FAILURE_RUNTIME;
    if (!command || !strcmp(command, "list")) return list_table();
    if (!strcmp(command, "--json")) return list_json();
    if (!strcmp(command, "watch")) return watch(argc > 2 && !strcmp(argv[2], "--json"));
    if (argc < 3) {
        fail(failures::Code::missing_name);
        return EXIT_FAILURE_USAGE;
    }
    const ctl* row = find(argv[2]);
    if (!strcmp(command, "get")) return get(row);
    if (!strcmp(command, "reset")) return reset(row);
    if (!strcmp(command, "set")) return set_or_adjust(row, false, argc - 3, argv + 3);
    if (!strcmp(command, "adjust")) return set_or_adjust(row, true, argc - 3, argv + 3);
    fail(failures::Code::unknown_command, {.value = command});
    return EXIT_FAILURE_USAGE;
}
