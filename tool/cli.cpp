#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "vuxactl.h"

static const char USAGE[] =
    "usage: vuxactl [--json] | get NAME | set NAME VALUE [VALUE] | adjust NAME DELTA [DELTA] | "
    "reset NAME";

static void no_vuxa(const std::string& error) {
    if (!error.empty())
        fprintf(stderr, "vuxactl: %s\n", error.c_str());
    else
        fprintf(stderr, "vuxactl: no Vuxa found on USB (is it in wired webcam mode?)\n");
}

bool list_vuxas(UsbPort& port, std::vector<std::pair<size_t, UsbInterface>>& out) {
    std::vector<UsbInterface> found;
    std::string error;
    if (!port.enumerate(found, error)) {
        no_vuxa(error);
        return false;
    }
    for (size_t i = 0; i < found.size(); i++)
        if (is_vuxa_interface(found[i])) out.emplace_back(i, found[i]);
    // Ids are what both backends agree on; the enumeration orders are not.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.second.id < b.second.id; });
    return true;
}

bool discover(UsbPort& port, const char* wanted) {
    std::vector<std::pair<size_t, UsbInterface>> vuxas;
    if (!list_vuxas(port, vuxas)) return false;
    for (const auto& [index, it] : vuxas) {
        if (wanted && *wanted && it.id != wanted) continue;
        // The first match is the one; no fallback to another camera.
        std::string error;
        if (!port.open(index, error)) {
            no_vuxa(error);
            return false;
        }
        intf = &port;
        ifnum = it.number;
        return true;
    }
    if (wanted && *wanted && !vuxas.empty())
        fprintf(stderr, "vuxactl: no Vuxa with id '%s' (run vuxactl cameras to list them)\n",
                wanted);
    else
        no_vuxa({});
    return false;
}

// Texts from the camera are printable ASCII (the backends see to it), so
// quotes and backslashes are all that need escaping.
static std::string json_text(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

static int list_cameras(UsbPort& port, bool json) {
    std::vector<std::pair<size_t, UsbInterface>> vuxas;
    if (!list_vuxas(port, vuxas)) return EXIT_FAILURE_RUNTIME;
    // One line per camera, even when a camera has several matching
    // interfaces; two cameras that share a serial number are two lines.
    std::vector<const UsbInterface*> cameras;
    for (const auto& [index, it] : vuxas)
        if (cameras.empty() || cameras.back()->id != it.id || cameras.back()->port != it.port)
            cameras.push_back(&it);
    std::string out;
    if (json) {
        out = "[";
        const char* separator = "";
        for (const UsbInterface* it : cameras) {
            out += separator;
            out += "\n  {\"id\": " + json_text(it->id) + ", \"name\": " + json_text(it->name) +
                   ", \"node\": " + (it->node.empty() ? "null" : json_text(it->node)) +
                   ", \"port\": " + (it->port.empty() ? "null" : json_text(it->port)) +
                   ", \"backend\": " + json_text(port.backend()) + "}";
            separator = ",";
        }
        out += cameras.empty() ? "]\n" : "\n]\n";
    } else {
        static const char FORMAT[] = "%-16s %-16s %-24s %s\n";
        char line[512];
        snprintf(line, sizeof line, FORMAT, "id", "name", "node", "backend");
        out = line;
        for (const UsbInterface* it : cameras) {
            std::string where = it->node.empty() ? "port " + it->port : it->node;
            snprintf(line, sizeof line, FORMAT, it->id.c_str(), it->name.c_str(), where.c_str(),
                     port.backend());
            out += line;
        }
    }
    fputs(out.c_str(), stdout);
    return EXIT_OK;
}

// One row's texts, with `none` standing for a refused read. Returns false when
// the current value is unreadable (the row is left out).
struct row_texts {
    char cur[TEXT_SIZE], min[TEXT_SIZE], max[TEXT_SIZE], def[TEXT_SIZE];
    const char* gate;
};

static bool gather(const ctl* row, int json, row_texts& t) {
    const char* none = json ? "null" : "-";
    snprintf(t.cur, TEXT_SIZE, "%s", none);
    snprintf(t.min, TEXT_SIZE, "%s", none);
    snprintf(t.max, TEXT_SIZE, "%s", none);
    snprintf(t.def, TEXT_SIZE, "%s", none);
    int64_t vals[2] = {0, 0};
    if (read_vals(row, GET_CUR, vals) != 0) {
        fprintf(stderr, "vuxactl: could not read %s\n", row->name);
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

// Both listings are printed whole at the end: a run that ends because the
// camera went away prints no half listing.
static void list_table() {
    static const char FORMAT[] = "%-14s %-15s %-15s %-15s %-9s  %s\n";
    char line[512];
    snprintf(line, sizeof line, FORMAT, "control", "current", "min", "max", "default", "notes");
    std::string out = line;
    for (const ctl& row : CTLS) {
        row_texts t;
        if (!gather(&row, 0, t)) continue;
        char notes[NOTES_SIZE];
        if (t.gate)
            snprintf(notes, sizeof notes, "locked: set %s to %s", t.gate, lock_advice(t.gate));
        else
            snprintf(notes, sizeof notes, "%s", row.notes);
        snprintf(line, sizeof line, FORMAT, row.name, t.cur, t.min, t.max, t.def, notes);
        out += line;
    }
    fputs(out.c_str(), stdout);
}

static void list_json() {
    std::string out = "{";
    const char* separator = "";
    for (const ctl& row : CTLS) {
        row_texts t;
        if (!gather(&row, 1, t)) continue;
        char member[512];
        snprintf(member, sizeof member,
                 "%s\n  \"%s\": {\"value\": %s, \"min\": %s, \"max\": %s, \"default\": %s, "
                 "\"locked\": %s}",
                 separator, row.name, t.cur, t.min, t.max, t.def, t.gate ? "true" : "false");
        out += member;
        separator = ",";
    }
    out += "\n}\n";
    fputs(out.c_str(), stdout);
}

static int get(const ctl* row) {
    int64_t vals[2] = {0, 0};
    if (read_vals(row, GET_CUR, vals) != 0) {
        fprintf(stderr, "vuxactl: could not read %s\n", row->name);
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
        fprintf(stderr, "vuxactl: no default for %s\n", row->name);
        return EXIT_FAILURE_RUNTIME;
    }
    return write_vals(row, vals);
}

static int64_t saturating_add(int64_t a, int64_t b) {
    int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

// `set` and `adjust`: values (or deltas) start at argv[0].
static int set_or_adjust(const ctl* row, bool adjust, int argc, char** argv) {
    int n = row->kind == PAIR ? 2 : 1;
    if (argc < n) {
        fprintf(stderr, "vuxactl: %s needs %d value(s)\n", row->name, n);
        return EXIT_FAILURE_USAGE;
    }
    int64_t vals[2] = {0, 0};
    if (adjust) {
        if (row->kind == BOOL || row->kind == MODE) {
            fprintf(stderr, "vuxactl: adjust only works on numeric controls\n");
            return EXIT_FAILURE_USAGE;
        }
        if (read_vals(row, GET_CUR, vals) != 0) {
            fprintf(stderr, "vuxactl: could not read %s\n", row->name);
            return EXIT_FAILURE_RUNTIME;
        }
    }
    for (int i = 0; i < n; i++) {
        int64_t parsed = 0;
        if (!parse_value(row, argv[i], &parsed)) {
            fprintf(stderr, "vuxactl: invalid value '%s' for %s\n", argv[i], row->name);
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
            fprintf(stderr, "vuxactl: --camera needs a camera id (run vuxactl cameras)\n");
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
        printf("%s\n", USAGE);
        return EXIT_OK;
    }
    if (command && !strcmp(command, "--version")) {
        printf("vuxactl (Vuxa Control) %s\n", VUXA_VERSION);
        return EXIT_OK;
    }
    if (command && !strcmp(command, "cameras"))
        return list_cameras(port, argc > 2 && !strcmp(argv[2], "--json"));
    if (!discover(port, camera)) return EXIT_FAILURE_RUNTIME;
    if (!command || !strcmp(command, "list")) {
        list_table();
        return EXIT_OK;
    }
    if (!strcmp(command, "--json")) {
        list_json();
        return EXIT_OK;
    }
    if (argc < 3) {
        fprintf(stderr, "vuxactl: missing control name\n");
        return EXIT_FAILURE_USAGE;
    }
    const ctl* row = find(argv[2]);
    if (!strcmp(command, "get")) return get(row);
    if (!strcmp(command, "reset")) return reset(row);
    if (!strcmp(command, "set")) return set_or_adjust(row, false, argc - 3, argv + 3);
    if (!strcmp(command, "adjust")) return set_or_adjust(row, true, argc - 3, argv + 3);
    fprintf(stderr, "vuxactl: unknown command '%s'\n", command);
    return EXIT_FAILURE_USAGE;
}
