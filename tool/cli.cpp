#include <cstdio>
#include <cstring>

#include "vuxactl.h"

static const char USAGE[] =
    "usage: vuxactl [--json] | get NAME | set NAME VALUE [VALUE] | adjust NAME DELTA [DELTA] | "
    "reset NAME";

bool discover(UsbPort& port) {
    std::vector<UsbInterface> found;
    std::string error;
    bool listed = port.enumerate(found, error);
    if (listed) {
        for (size_t i = 0; i < found.size(); i++) {
            const UsbInterface& it = found[i];
            if (!is_vuxa_interface(it)) continue;
            if (!port.open(i)) break;  // the first match is the one; no fallback
            intf = &port;
            ifnum = it.number;
            return true;
        }
    }
    if (!error.empty())
        fprintf(stderr, "vuxactl: %s\n", error.c_str());
    else
        fprintf(stderr, "vuxactl: no Vuxa found on USB (is it in wired webcam mode?)\n");
    return false;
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

static void list_table() {
    static const char FORMAT[] = "%-14s %-15s %-15s %-15s %-9s  %s\n";
    printf(FORMAT, "control", "current", "min", "max", "default", "notes");
    for (const ctl& row : CTLS) {
        row_texts t;
        if (!gather(&row, 0, t)) continue;
        char notes[NOTES_SIZE];
        if (t.gate)
            snprintf(notes, sizeof notes, "locked: set %s to %s", t.gate, lock_advice(t.gate));
        else
            snprintf(notes, sizeof notes, "%s", row.notes);
        printf(FORMAT, row.name, t.cur, t.min, t.max, t.def, notes);
    }
}

static void list_json() {
    printf("{");
    const char* separator = "";
    for (const ctl& row : CTLS) {
        row_texts t;
        if (!gather(&row, 1, t)) continue;
        printf(
            "%s\n  \"%s\": {\"value\": %s, \"min\": %s, \"max\": %s, \"default\": %s, "
            "\"locked\": %s}",
            separator, row.name, t.cur, t.min, t.max, t.def, t.gate ? "true" : "false");
        separator = ",";
    }
    printf("\n}\n");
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

int run_command(UsbPort& port, int argc, char** argv) {
    const char* command = argc > 1 ? argv[1] : nullptr;
    if (command &&
        (!strcmp(command, "-h") || !strcmp(command, "--help") || !strcmp(command, "help"))) {
        printf("%s\n", USAGE);
        return EXIT_OK;
    }
    if (!discover(port)) return EXIT_FAILURE_RUNTIME;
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
