// The built vuxactl against the simulated camera: standard output, standard
// error and exit status, byte for byte, and what reached the camera.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <set>

#include "sim_camera.h"

using testing_support::Result;
using testing_support::SimCamera;

namespace {

// The trailing newline belongs to the expectation, since standard error is compared whole. Like
// STALL and HELP it has to be defined above CASES: the table copies these strings while it is
// built, and objects in one source file are built in the order they are written.
const std::string NO_VUXA = "vuxactl: no Vuxa found on USB (is it in wired webcam mode?)\n";
// The status of a refused transfer as the "camera rejected" sentence prints it. The JSON failure
// test below expects the same number as a bare integer, so the two change together.
const std::string STALL = "0xe000404f";
// The usage line first, as scripts that read it expect; then how to choose a camera.
const std::string HELP =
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

// One run of the tool: the state to prepare, the words to pass, and everything the run must leave
// behind. A table row fills the members by position, so a new member in the middle shifts every
// row.
struct CliCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // Runs on the fresh camera before the tool does. A nullptr leaves the camera in its starting
    // state, where focus-auto and wb-auto are on and exposure-mode locks exposure but not iris.
    std::function<void(SimCamera&)> setup;
    // The words after the program's name, so the first one is the command.
    std::vector<std::string> args;
    std::string out;
    std::string err;
    // 0 for success, 2 for a command line that makes no sense, 1 when the line was understood but
    // the camera or its state stood in the way.
    int status;
};

// Selector 0x08 of unit 1 is focus-auto, the gate that locks focus (0x06). The state is changed
// directly, not through the tool, so a test of writing focus does not depend on another write
// working.
void focus_manual(SimCamera& cam) {
    cam.set_cur(1, 0x08, 0);
}
// The numbers are the camera's own, not the tool's words: the cases below use 1 for manual, 2 for
// auto and 4 for shutter, while 3 has no word and must read as "unknown".
void exposure_mode(SimCamera& cam, int mode) {
    cam.set_cur(1, 0x02, mode);
}
// Both values lie beyond the 36000 that `set` clamps to, which shows that `get` prints what the
// camera holds without clamping. They also need more than 16 bits: cut to two bytes, 65536 would
// read as 0.
void pantilt_far(SimCamera& cam) {
    cam.set_cur(1, 0x0D, {-65536, 65536});
}

// The rows pin the order of the tool's checks as well as its texts. Apart from help, version and
// `cameras`, a camera is looked for first, so "get focus" without one ends with 1. Then a missing
// third word is reported before the command is judged ("bogus" alone says the name is missing),
// and the control is looked up before the command is compared ("bogus nope" complains of 'nope').
// In adjust_saturates, 5 plus the largest 64-bit number stops at that number instead of turning
// negative, and is then clamped to 255.
const CliCase CASES[] = {
    {"help", nullptr, {"help"}, HELP, "", 0},
    {"help_without_camera",
     [](SimCamera& c) { c.edit([](auto& s) { s["connected"] = false; }); },
     {"--help", "extra"},
     HELP,
     "",
     0},
    {"version_without_camera",
     [](SimCamera& c) { c.edit([](auto& s) { s["connected"] = false; }); },
     {"--version"},
     "vuxactl (Vuxa Control) " VUXA_VERSION "\n",
     "",
     0},
    {"get_without_camera",
     [](SimCamera& c) { c.edit([](auto& s) { s["connected"] = false; }); },
     {"get", "focus"},
     "",
     NO_VUXA,
     1},
    {"unknown_word_alone", nullptr, {"bogus"}, "", "vuxactl: missing control name\n", 2},
    {"unknown_word_with_control",
     nullptr,
     {"bogus", "focus"},
     "",
     "vuxactl: unknown command 'bogus'\n",
     2},
    {"unknown_word_with_unknown_control",
     nullptr,
     {"bogus", "nope"},
     "",
     "vuxactl: unknown control 'nope' (run vuxactl to list them)\n",
     2},
    {"control_names_are_case_sensitive",
     nullptr,
     {"get", "Focus"},
     "",
     "vuxactl: unknown control 'Focus' (run vuxactl to list them)\n",
     2},
    {"get_without_name", nullptr, {"get"}, "", "vuxactl: missing control name\n", 2},
    {"pantilt_needs_two",
     nullptr,
     {"set", "pantilt", "5"},
     "",
     "vuxactl: pantilt needs 2 value(s)\n",
     2},
    {"set_needs_one", nullptr, {"set", "zoom"}, "", "vuxactl: zoom needs 1 value(s)\n", 2},
    {"adjust_bool",
     nullptr,
     {"adjust", "wb-auto", "1"},
     "",
     "vuxactl: adjust only works on numeric controls\n",
     2},
    {"adjust_mode",
     nullptr,
     {"adjust", "exposure-mode", "1"},
     "",
     "vuxactl: adjust only works on numeric controls\n",
     2},
    {"number_then_letters",
     nullptr,
     {"set", "focus", "12ab"},
     "",
     "vuxactl: invalid value '12ab' for focus\n",
     2},
    {"empty_value", nullptr, {"set", "focus", ""}, "", "vuxactl: invalid value '' for focus\n", 2},
    {"mode_in_capitals",
     nullptr,
     {"set", "exposure-mode", "MANUAL"},
     "",
     "vuxactl: invalid value 'MANUAL' for exposure-mode\n",
     2},
    {"second_pair_value_invalid",
     nullptr,
     {"set", "pantilt", "0", "x"},
     "",
     "vuxactl: invalid value 'x' for pantilt\n",
     2},
    {"set_clamps_to_max", focus_manual, {"set", "focus", "99999"}, "focus = 1023\n", "", 0},
    {"set_clamps_to_min", nullptr, {"set", "zoom", "-3"}, "zoom = 100\n", "", 0},
    {"set_ignores_extra_values", nullptr, {"set", "zoom", "200", "300"}, "zoom = 200\n", "", 0},
    {"set_bool", nullptr, {"set", "wb-auto", "off"}, "wb-auto = off\n", "", 0},
    {"set_mode", nullptr, {"set", "exposure-mode", "manual"}, "exposure-mode = manual\n", "", 0},
    {"set_pair", nullptr, {"set", "pantilt", "-3600", "99999"}, "pantilt = -3600 36000\n", "", 0},
    {"focus_locked_by_autofocus",
     nullptr,
     {"set", "focus", "10"},
     "",
     "vuxactl: focus is locked while focus-auto is on; set focus-auto to off first\n",
     1},
    {"wb_locked_by_auto",
     nullptr,
     {"set", "wb", "5000"},
     "",
     "vuxactl: wb is locked while wb-auto is on; set wb-auto to off first\n",
     1},
    {"exposure_locked_in_aperture",
     nullptr,
     {"set", "exposure", "100"},
     "",
     "vuxactl: exposure is locked while exposure-mode is on; set exposure-mode to manual first\n",
     1},
    {"iris_free_in_aperture", nullptr, {"set", "iris", "400"}, "iris = 400\n", "", 0},
    {"iris_locked_in_auto",
     [](SimCamera& c) { exposure_mode(c, 2); },
     {"set", "iris", "400"},
     "",
     "vuxactl: iris is locked while exposure-mode is on; set exposure-mode to manual first\n",
     1},
    {"iris_locked_in_shutter",
     [](SimCamera& c) { exposure_mode(c, 4); },
     {"set", "iris", "400"},
     "",
     "vuxactl: iris is locked while exposure-mode is on; set exposure-mode to manual first\n",
     1},
    {"exposure_free_in_manual",
     [](SimCamera& c) { exposure_mode(c, 1); },
     {"set", "exposure", "100"},
     "exposure = 100\n",
     "",
     0},
    {"refused_write_unlocked",
     [](SimCamera& c) {
         // With autofocus left on, a refused write would be put down to the lock, and the sentence
         // expected here would not appear.
         focus_manual(c);
         // Only the write is refused. The range can still be read, so 10 goes out as an ordinary
         // value in range.
         c.refuse(1, 6, "SET_CUR");
     },
     {"set", "focus", "10"},
     "",
     "vuxactl: camera rejected focus (" + STALL + ")\n",
     1},
    {"refused_gate_read_gives_rejection",
     [](SimCamera& c) { c.refuse(1, 2, "GET_CUR"); },
     {"set", "exposure", "100"},
     "",
     "vuxactl: camera rejected exposure (" + STALL + ")\n",
     1},
    {"unclamped_without_max",
     [](SimCamera& c) {
         // Autofocus must be off here too, or the refusal would be explained as a lock.
         focus_manual(c);
         // Without the maximum, 5000 is not cut to 1023 but goes out as it is, and it is the
         // camera that turns it down.
         c.refuse(1, 6, "GET_MAX");
     },
     {"set", "focus", "5000"},
     "",
     "vuxactl: camera rejected focus (" + STALL + ")\n",
     1},
    // Without a range nothing clamps, and the control's two bytes cannot
    // hold the value: refused, never sent wrapped round.
    {"wider_than_the_wire_without_max",
     [](SimCamera& c) {
         // With the lock lifted, the failure can only be about the value.
         focus_manual(c);
         // 65536 is the first number that two bytes cannot hold; wrapped round it would arrive as
         // 0, a valid focus position.
         c.refuse(1, 6, "GET_MAX");
     },
     {"set", "focus", "65536"},
     "",
     "vuxactl: 65536 is out of range for focus (0 to 65535)\n",
     1},
    {"wider_than_the_wire_signed",
     [](SimCamera& c) { c.refuse(5, 2, "GET_MIN"); },
     {"set", "brightness", "-32769"},
     "",
     "vuxactl: -32769 is out of range for brightness (-32768 to 32767)\n",
     1},
    {"pair_wider_than_the_wire",
     [](SimCamera& c) { c.refuse(1, 0x0D, "GET_MAX"); },
     {"set", "pantilt", "0", "2147483648"},
     "",
     "vuxactl: 2147483648 is out of range for pantilt (-2147483648 to 2147483647)\n",
     1},
    {"write_without_read_back",
     [](SimCamera& c) { c.refuse(1, 0x0B, "GET_CUR"); },
     {"set", "zoom", "200"},
     "",
     "vuxactl: zoom was written but could not be read back\n",
     1},
    {"get_signed",
     [](SimCamera& c) { c.set_cur(5, 2, -10); },
     {"get", "brightness"},
     "-10\n",
     "",
     0},
    {"get_large_unsigned",
     [](SimCamera& c) { c.set_cur(1, 4, 4294967295); },
     {"get", "exposure"},
     "4294967295\n",
     "",
     0},
    {"get_unknown_mode",
     [](SimCamera& c) { exposure_mode(c, 3); },
     {"get", "exposure-mode"},
     "unknown\n",
     "",
     0},
    {"get_bool_two_is_on",
     [](SimCamera& c) { c.set_cur(1, 8, 2); },
     {"get", "focus-auto"},
     "on\n",
     "",
     0},
    {"get_pair", pantilt_far, {"get", "pantilt"}, "-65536 65536\n", "", 0},
    {"get_refused",
     [](SimCamera& c) { c.refuse(1, 6, "GET_CUR"); },
     {"get", "focus"},
     "",
     "vuxactl: could not read focus\n",
     1},
    {"adjust_refused_read",
     [](SimCamera& c) { c.refuse(1, 0x0B, "GET_CUR"); },
     {"adjust", "zoom", "5"},
     "",
     "vuxactl: could not read zoom\n",
     1},
    {"adjust_down",
     [](SimCamera& c) { c.set_cur(1, 0x0B, 150); },
     {"adjust", "zoom", "-50"},
     "zoom = 100\n",
     "",
     0},
    {"adjust_pan_only", nullptr, {"adjust", "pantilt", "3600", "0"}, "pantilt = 3600 0\n", "", 0},
    {"adjust_saturates",
     [](SimCamera& c) { c.set_cur(5, 4, 5); },
     {"adjust", "gain", "9223372036854775807"},
     "gain = 255\n",
     "",
     0},
    {"reset",
     [](SimCamera& c) { c.set_cur(1, 0x0B, 300); },
     {"reset", "zoom"},
     "zoom = 100\n",
     "",
     0},
    {"cameras_unknown_option",
     nullptr,
     {"cameras", "--jsn"},
     "",
     "vuxactl: cameras takes nothing but --json, not '--jsn'\n",
     2},
    {"cameras_extra_word",
     nullptr,
     {"cameras", "--json", "extra"},
     "",
     "vuxactl: cameras takes nothing but --json, not 'extra'\n",
     2},
    {"reset_without_default",
     [](SimCamera& c) { c.erase_field(1, 0x0B, "def"); },
     {"reset", "zoom"},
     "",
     "vuxactl: no default for zoom\n",
     1},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// CliCase. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.name;
}

// Holds no camera of its own: each test body makes one, so no case sees what another has written.
class Cli : public testing::TestWithParam<CliCase> {};

TEST_P(Cli, PrintsExactlyAndExits) {
    const CliCase& c = GetParam();
    SimCamera cam;
    // Calling an empty std::function throws, so the nullptr rows have to be skipped here.
    if (c.setup) c.setup(cam);
    Result r = cam.vuxactl(c.args);
    // These three checks do not stop the test: when the status is wrong, the texts that explain it
    // are reported too.
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
}

// The generator turns each row's name into the test's name, so a single row can be picked with a
// filter such as Vuxactl/Cli.PrintsExactlyAndExits/help.
INSTANTIATE_TEST_SUITE_P(Vuxactl, Cli, testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Compares the whole trace, so an extra transfer fails it as surely as a wrong one. The maximum
// 1023 is 0x03FF, sent low byte first as FF03. The gate, selector 0x08, is not in the list: a
// write that succeeds does not ask about the lock.
TEST(VuxactlWire, ClampedWriteSendsTheBoundAndReadsBack) {
    SimCamera cam;
    focus_manual(cam);
    // Cleared after the setup and before the run, so that the list below holds the tool's
    // transfers alone.
    cam.clear_trace();
    ASSERT_EQ(cam.vuxactl({"set", "focus", "99999"}).status, 0);
    EXPECT_EQ(cam.trace(), (std::vector<std::string>{
                               "GET_MIN unit=1 selector=0x06 if=0 data=0000 answered",
                               "GET_MAX unit=1 selector=0x06 if=0 data=FF03 answered",
                               "SET_CUR unit=1 selector=0x06 if=0 data=FF03 answered",
                               "GET_CUR unit=1 selector=0x06 if=0 data=FF03 answered",
                           }));
}

// The tool does not look at the lock beforehand. It sends the write, and only when that is refused
// does it read the gate to find the reason.
TEST(VuxactlWire, WriteToLockedControlIsStillSent) {
    SimCamera cam;
    cam.clear_trace();
    ASSERT_EQ(cam.vuxactl({"set", "focus", "10"}).status, 1);
    std::vector<std::string> trace = cam.trace();
    // Two range reads, the write, then the gate. The test stops here on any other count, because
    // the lines below index into the trace.
    ASSERT_EQ(trace.size(), 4u);
    // 10 is 0x000A, low byte first 0A00.
    EXPECT_EQ(trace[2], "SET_CUR unit=1 selector=0x06 if=0 data=0A00 refused");
    EXPECT_EQ(trace[3], "GET_CUR unit=1 selector=0x08 if=0 data=01 answered");  // the lock gate
}

TEST(VuxactlWire, UnclampedWhenMaxIsRefused) {
    SimCamera cam;
    focus_manual(cam);
    cam.refuse(1, 6, "GET_MAX");
    cam.clear_trace();
    cam.vuxactl({"set", "focus", "5000"});
    // Entry 2 because the refused GET_MAX is still traced, after GET_MIN. 5000 is 0x1388, sent as
    // 8813. at() throws on a shorter trace, which fails the test instead of reading past the end.
    EXPECT_EQ(cam.trace().at(2), "SET_CUR unit=1 selector=0x06 if=0 data=8813 refused");
    // A value the wire cannot hold is never sent.
    cam.clear_trace();
    cam.vuxactl({"set", "focus", "65536"});
    // Reads of the range may well appear here; only a write is ruled out.
    for (const std::string& line : cam.trace()) EXPECT_EQ(line.find("SET_CUR"), std::string::npos);
}

// A camera whose minimum is above its maximum offers no value: whatever
// is asked, nothing is sent (clamping would send the minimum every time).
TEST(VuxactlWire, EmptyRangeIsRefusedAndNothingSent) {
    struct Case {
        // Here 5 is lens and 7 is pantilt; it must name the same control as args, or the wrong
        // range would be spoiled.
        int control;  // index in the state file
        // Kept as JSON so that one member can hold a single number or, for a pair, an array of
        // two.
        sim::json min, max;
        std::vector<std::string> args;
    };
    // For lens, 500 lies between the two bounds and 100 below both, and `adjust` and `reset` reach
    // the same check by their own ways. In the pantilt row the pan range, -36000 to 36000, is in
    // order and only tilt, 100 to -100, is empty: one bad axis is enough to refuse the pair, even
    // for 0 0.
    const Case cases[] = {
        {5, 700, 240, {"set", "lens", "500"}},
        {5, 700, 240, {"set", "lens", "100"}},
        {5, 700, 240, {"adjust", "lens", "1"}},
        {5, 700, 240, {"reset", "lens"}},
        {7, {-36000, 100}, {36000, -100}, {"set", "pantilt", "0", "0"}},
    };
    for (const Case& c : cases) {
        SimCamera cam;
        cam.edit([&](sim::json& s) {
            s["controls"][c.control]["min"] = c.min;
            s["controls"][c.control]["max"] = c.max;
        });
        // Leaves only what the run itself sends for the check at the end of the loop.
        cam.clear_trace();
        Result r = cam.vuxactl(c.args);
        // In every row the control's name follows the command.
        std::string name = c.args[1];
        EXPECT_EQ(r.err, "vuxactl: the camera reports an empty range for " + name + "\n");
        EXPECT_EQ(r.status, 1);
        for (const std::string& line : cam.trace())
            EXPECT_EQ(line.find("SET_CUR"), std::string::npos) << name;
    }
}

// Asked for it (as the app asks), a failure comes as its sentence and then
// one JSON line with its code and facts; any other reader gets the
// sentence alone, word for word as ever.
TEST(VuxactlFailures, AnAppGetsTheFailureAsAJsonLine) {
    struct Case {
        std::function<void(SimCamera&)> setup;
        std::vector<std::string> args;
        // Compared as a whole object, so a surplus member fails as much as an absent one.
        nlohmann::json expected;
    };
    // The types matter as well as the values: a rejected write gives its status as a number, and
    // an out-of-range one gives the value as the text that was typed but the two limits as
    // numbers.
    const Case cases[] = {
        {[](SimCamera& c) { c.edit([](auto& s) { s["connected"] = false; }); },
         {"get", "zoom"},
         {{"failure", "no_vuxa"}}},
        {nullptr,
         {"set", "focus", "10"},
         {{"failure", "locked"}, {"control", "focus"}, {"gate", "focus-auto"}, {"advice", "off"}}},
        {[](SimCamera& c) { c.refuse(1, 0x0B, "SET_CUR"); },
         {"set", "zoom", "250"},
         {{"failure", "rejected"}, {"control", "zoom"}, {"status", 0xe000404f}}},
        {[](SimCamera& c) { c.refuse(1, 0x0D, "GET_MAX"); },
         {"set", "pantilt", "2147483648", "0"},
         {{"failure", "out_of_range"},
          {"value", "2147483648"},
          {"control", "pantilt"},
          {"low", -2147483648LL},
          {"high", 2147483647}}},
        {nullptr, {"set", "bogus", "1"}, {{"failure", "unknown_control"}, {"value", "bogus"}}},
    };
    for (const Case& c : cases) {
        SimCamera cam;
        if (c.setup) c.setup(cam);
        // Both runs use the same camera, one after the other. That works because each of these
        // commands fails without changing the state, so the second run meets the same conditions
        // as the first.
        Result plain = cam.vuxactl(c.args);
        // Started directly instead of through cam.vuxactl, because the extra variable has to go
        // into the environment along with the simulator's path.
        Result asked = testing_support::run(
            testing_support::vuxactl_path(), c.args,
            {{"VUXA_SIMULATOR", cam.state_path()}, {"VUXA_FAILURE_JSON", "1"}});
        ASSERT_FALSE(plain.err.empty());
        // A reader that did not ask must see no trace of the JSON.
        EXPECT_EQ(plain.err.find('{'), std::string::npos) << plain.err;
        // The plain text must come first and unaltered. Stopping here also protects the next line,
        // where substr throws if the start lies beyond the end.
        ASSERT_EQ(asked.err.substr(0, plain.err.size()), plain.err) << asked.err;
        std::string line = asked.err.substr(plain.err.size());
        // back() on an empty string is undefined, so the test may not go on without a line.
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\n');
        // The first newline is also the last character, so there is exactly one line.
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line: " << line;
        EXPECT_EQ(nlohmann::json::parse(line), c.expected) << line;
        EXPECT_EQ(asked.status, plain.status);
    }
}

// `vuxactl watch` beside another program's writes, in a shell that ends it
// (or unplugs the camera) after `then`.
Result watchWhile(SimCamera& cam, const std::string& then) {
    // The first second lets the watch print its starting rows before `then` acts, and the second
    // one lets the changes reach it. The watch may already have ended by itself, so kill's
    // complaint is thrown away. wait then yields the watch's own exit status, which the echo adds
    // to standard output as a last line such as "status 0"; the Result's status is only that of
    // the shell.
    std::string script = "\"$VUXACTL\" watch --json & pid=$!; sleep 1; " + then +
                         "; sleep 1; kill -TERM $pid 2>/dev/null; wait $pid; echo \"status $?\"";
    // The paths travel as environment variables, so a space in them cannot break the script, and
    // the commands in `then` find the same camera and the same tool.
    return testing_support::run(
        "/bin/sh", {"-c", script},
        {{"VUXA_SIMULATOR", cam.state_path()}, {"VUXACTL", testing_support::vuxactl_path()}});
}

// Splits the output into parsed rows and, in `rest`, whatever does not begin with a brace.
// "{...}\nstatus 0\n" gives one row and a rest of "status 0\n". `rest` is added to, not cleared,
// so callers pass an empty string. Text after the last newline is dropped, and a malformed row
// makes parse throw, which fails the test.
std::vector<nlohmann::json> jsonLines(const std::string& out, std::string& rest) {
    std::vector<nlohmann::json> lines;
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = out.substr(start, end - start);
        if (line.rfind("{", 0) == 0)
            lines.push_back(nlohmann::json::parse(line));
        else
            rest += line + "\n";
    }
    return lines;
}

// Every control first, as the listing has it; then each row another
// program's write changed (the lock it lifted included), once; SIGTERM
// ends it with status 0.
TEST(VuxactlWatch, PrintsTheStateThenEachChangeUntilEnded) {
    SimCamera cam;
    // Taken before anything is written, so it describes the same state as the watch's first rows.
    nlohmann::json listing = nlohmann::json::parse(cam.vuxactl({"--json"}).out);
    Result r = watchWhile(cam,
                          "\"$VUXACTL\" set zoom 250 >/dev/null; \"$VUXACTL\" set zoom 250 "
                          ">/dev/null; \"$VUXACTL\" set focus-auto off >/dev/null");
    std::string rest;
    std::vector<nlohmann::json> lines = jsonLines(r.out, rest);
    // An exact match: every line other than the shell's status line was a JSON row.
    EXPECT_EQ(rest, "status 0\n") << r.err;
    // 16 controls, then one row each for zoom, focus-auto and focus. A fourth change row would
    // mean that the repeated zoom write was announced.
    ASSERT_EQ(lines.size(), 16u + 3u) << r.out;
    for (size_t i = 0; i < 16; ++i) {
        std::string name = lines[i]["name"];
        nlohmann::json entry = lines[i];
        // The listing uses the name as the key, while a watch row carries it as a member; without
        // it the two must be equal.
        entry.erase("name");
        EXPECT_EQ(entry, listing[name]) << name;
    }
    EXPECT_EQ(lines[16]["name"], "zoom");  // the second write changed nothing
    EXPECT_EQ(lines[16]["value"], 250);
    EXPECT_EQ(lines[17]["name"], "focus-auto");
    // Nobody wrote focus. Its row comes again because turning focus-auto off changed its lock.
    EXPECT_EQ(lines[18]["name"], "focus");
    EXPECT_EQ(lines[18]["locked"], false);
}

// A camera whose automatic modes move their values (exposure time under
// aperture priority, white balance under auto white balance) is heard
// moving while nobody writes; switched to manual exposure, the exposure time
// stays where the mode left it, and is heard once more, unlocked, only.
TEST(VuxactlWatch, HearsTheCameraMoveWhatItsAutomaticModesOwn) {
    SimCamera cam;
    cam.edit([](sim::json& s) { s["auto_moves_ms"] = 100; });
    Result r = watchWhile(cam, "\"$VUXACTL\" set exposure-mode manual >/dev/null");
    std::string rest;
    std::vector<nlohmann::json> lines = jsonLines(r.out, rest);
    EXPECT_EQ(rest, "status 0\n") << r.err;
    ASSERT_GT(lines.size(), 16u) << r.out;
    // Sets, so they count different values and not rows: exposure times heard before the switch to
    // manual, and after it.
    std::set<int> moved, heldAfter;
    int whiteBalance = 0;
    bool manual = false;
    nlohmann::json last;
    // Skips the 16 starting rows, which say nothing about movement.
    for (size_t i = 16; i < lines.size(); ++i) {
        // Decides which set the exposure rows after it fall into. It relies on the exposure-mode
        // row being printed before the exposure row that the same switch unlocks; the other way
        // round, that unlocked row would count as moved and fail the check on its lock.
        if (lines[i]["name"] == "exposure-mode") manual = lines[i]["value"] == "manual";
        if (lines[i]["name"] == "wb") ++whiteBalance;
        if (lines[i]["name"] != "exposure") continue;
        (manual ? heldAfter : moved).insert(lines[i]["value"].get<int>());
        if (!manual) {
            EXPECT_EQ(lines[i]["locked"], true);
        }
        last = lines[i];
    }
    EXPECT_TRUE(manual) << r.out;
    // Lower bounds, since how many moves fit into the script's sleeps depends on the machine.
    EXPECT_GE(moved.size(), 3u) << r.out;
    EXPECT_GE(whiteBalance, 3) << r.out;
    // Exactly one value may be heard once the mode is manual. It stops the test otherwise, because
    // begin() of an empty set must not be dereferenced below.
    ASSERT_EQ(heldAfter.size(), 1u) << r.out;
    EXPECT_EQ(last["locked"], false);
    // Asked again after the watch has ended: the camera still holds the value last heard, so it
    // really has stopped moving.
    EXPECT_EQ(cam.vuxactl({"get", "exposure"}).out, std::to_string(*heldAfter.begin()) + "\n");
}

// The camera's going ends it, said as any run says it.
TEST(VuxactlWatch, EndsWhenTheCameraGoes) {
    SimCamera cam;
    // The new state is written to a second file and then renamed over the first. The rename
    // replaces it in one step, so the watch cannot read a half-written state.
    Result r = watchWhile(
        cam,
        "python3 -c \"import json, os, sys; p = sys.argv[1]; s = json.load(open(p)); "
        "s['connected'] = False; json.dump(s, open(p + '.new', 'w')); os.rename(p + '.new', "
        "p)\" \"$VUXA_SIMULATOR\"");
    // Standard error is shared by the whole script, so this also shows that nothing else in it
    // complained.
    EXPECT_EQ(r.err, "vuxactl: camera disconnected\n");
    // Searched for, not compared, because the starting rows come before it.
    EXPECT_NE(r.out.find("status 1\n"), std::string::npos) << r.out;
}

// Nobody reading it any more (the window that ran it gone), or the camera's
// folder gone, it ends rather than wait for good.
TEST(VuxactlWatch, EndsWhenNothingIsLeftToWatchFor) {
    SimCamera cam;
    // head leaves after one line, but the shell waits for the whole pipeline, so a watch that
    // lingered would run into the ten-second limit and timeout would return 124. Nothing changes
    // on the camera meanwhile, so the closed pipe has to be noticed without a further row to
    // write.
    Result reader = testing_support::run(
        "/usr/bin/timeout", {"10", "/bin/sh", "-c", "\"$VUXACTL\" watch --json | head -n 1"},
        {{"VUXA_SIMULATOR", cam.state_path()}, {"VUXACTL", testing_support::vuxactl_path()}});
    EXPECT_EQ(reader.status, 0) << "still running when its reader had gone";
    testing_support::TempDir folder;
    std::string state = folder.file("camera.json");
    // Output goes to /dev/null, which does not hang up, so here it is the folder's removal that
    // must end the watch. The script's last command is the wait, so the watch's status passes
    // through the shell and timeout to the check below.
    Result gone = testing_support::run(
        "/usr/bin/timeout",
        {"10", "/bin/sh", "-c",
         "\"$VUXACTL\" watch >/dev/null & sleep 1; rm -r \"$FOLDER\"; wait $!"},
        {{"VUXA_SIMULATOR", state},
         {"FOLDER", folder.path()},
         {"VUXACTL", testing_support::vuxactl_path()}});
    EXPECT_EQ(gone.err, "vuxactl: camera disconnected\n");
    EXPECT_EQ(gone.status, 1);
}

// Each call is a process of its own, so the value can only have survived in the camera's state.
TEST(VuxactlWire, SetPersistsForTheNextRun) {
    SimCamera cam;
    ASSERT_EQ(cam.vuxactl({"set", "saturation", "77"}).status, 0);
    EXPECT_EQ(cam.vuxactl({"get", "saturation"}).out, "77\n");
    // Looks at the state file itself, so that a fault shared by `set` and `get` cannot hide. Entry
    // 10 is saturation, counting from 0 in the order the help text lists the controls.
    EXPECT_EQ(cam.state()["controls"][10]["cur"], 77);
}

}  // namespace
