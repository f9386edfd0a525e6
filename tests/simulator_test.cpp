// The simulated camera as a device: discovery, wire checks, refusals, state
// file handling and concurrent runs.
#include <gtest/gtest.h>

#include <fstream>

#include <chrono>
#include <cstring>
#include <thread>

#include <nlohmann/json.hpp>

#include "sim_camera.h"
#include "simulated_port.h"
#include "vuxactl.h"

using testing_support::Result;
using testing_support::SimCamera;
using testing_support::TempDir;

namespace {

const std::string NO_VUXA = "vuxactl: no Vuxa found on USB (is it in wired webcam mode?)\n";

// The defaults describe an interface that discovery accepts, so each row below changes just the
// property it is about. Class 14 is USB video; subclass 1 is its control interface and 2 its
// streaming interface.
sim::json interface(const std::string& name, int number, int vendor = 1133, int klass = 14,
                    int subclass = 1) {
    return {{"name", name},
            {"vendor", vendor},
            {"class", klass},
            {"subclass", subclass},
            {"number", number}};
}

// The number in the trace shows which interface was chosen. With numbers 3 and 5 both matching,
// the first in the list wins, whatever the case of its name.
TEST(SimDiscovery, FirstMatchingInterfaceInOrderIsUsed) {
    struct Case {
        const char* what;
        std::vector<sim::json> interfaces;
        int expected_if;  // -1: no camera
    } cases[] = {
        {"lower case before upper case", {interface("vuxa core", 3), interface("VUXA Core", 5)}, 3},
        {"other vendor skipped", {interface("Vuxa", 1, 0x05AC), interface("Vuxa", 2)}, 2},
        {"streaming interface skipped",
         {interface("Vuxa", 1, 1133, 14, 2), interface("Vuxa", 4)},
         4},
        {"other class skipped", {interface("Vuxa", 1, 1133, 1, 1), interface("vUxA", 6)}, 6},
        {"name must begin with Vuxa", {interface("My Vuxa", 0), interface("Vux", 1)}, -1},
        {"no interfaces", {}, -1},
    };
    for (const Case& c : cases) {
        SimCamera cam;
        cam.edit([&](sim::json& s) { s["interfaces"] = c.interfaces; });
        // The trace is emptied so that it holds only the requests of the run that follows.
        cam.clear_trace();
        Result r = cam.vuxactl({"get", "zoom"});
        // With no camera there is neither a value nor a trace to look at, so these rows end after
        // the error and status.
        if (c.expected_if < 0) {
            EXPECT_EQ(r.err, NO_VUXA) << c.what;
            EXPECT_EQ(r.status, 1) << c.what;
            continue;
        }
        EXPECT_EQ(r.out, "100\n") << c.what;
        // Reading a value takes one request. The check is fatal because the next one indexes the
        // first trace entry.
        ASSERT_EQ(cam.trace().size(), 1u) << c.what;
        // The spaces on both sides make the match exact: " if=3 " is not found in " if=30 ".
        EXPECT_NE(cam.trace()[0].find(" if=" + std::to_string(c.expected_if) + " "),
                  std::string::npos)
            << c.what << ": " << cam.trace()[0];
    }
}

TEST(SimDiscovery, UnpluggedCameraIsNotFoundAndPluggingBackWorks) {
    SimCamera cam;
    cam.edit([](sim::json& s) { s["connected"] = false; });
    EXPECT_EQ(cam.vuxactl({"--json"}).err, NO_VUXA);
    cam.edit([](sim::json& s) { s["connected"] = true; });
    EXPECT_EQ(cam.vuxactl({"get", "zoom"}).out, "100\n");
}

// run() removes a variable whose value is empty, so a VUXA_SIMULATOR inherited from the caller's
// environment does not reach the tool.
TEST(UsbBackend, WithoutTheSimulatorAndNoCameraOnTheBus) {
    // These machines have no Vuxa attached: the libusb backend finds none.
    Result r = testing_support::run(testing_support::vuxactl_path(), {"get", "focus"},
                                    {{"VUXA_SIMULATOR", ""}});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, NO_VUXA);
    EXPECT_EQ(r.status, 1);
}

// Even a command that only reads has to leave a complete state file behind, so the file is loaded
// again afterwards and its controls are counted.
TEST(SimStateFile, MissingFileIsCreatedWithTheDefaultCamera) {
    TempDir dir;
    std::string path = dir.file("fresh.json");
    Result r = testing_support::run(testing_support::vuxactl_path(), {"get", "lens"},
                                    {{"VUXA_SIMULATOR", path}});
    EXPECT_EQ(r.out, "240\n");
    EXPECT_EQ(r.status, 0);
    std::string error;
    auto state = sim::load_state(path, error);
    ASSERT_TRUE(state) << error;
    EXPECT_EQ((*state)["controls"].size(), 16u);
}

// The test above shows that using the camera creates a missing state file, so its absence here
// proves that help did not get that far.
TEST(SimStateFile, HelpNeverTouchesTheCamera) {
    TempDir dir;
    std::string path = dir.file("untouched.json");
    testing_support::run(testing_support::vuxactl_path(), {"help"}, {{"VUXA_SIMULATOR", path}});
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Each text has one fault, and the whole of stderr is compared, so a second message would fail the
// row. Some numbers are chosen to look valid if cut to their field's width: vendor 66669 is 65536
// + 1133 and would become the accepted 1133, and unit 266 would become 10. The range must
// therefore be checked before narrowing.
TEST(SimStateFile, BadFilesGiveOneClearLine) {
    struct Case {
        const char* text;
        const char* fault;  // after the path
    } cases[] = {
        {"{ not json", " is not valid JSON"},
        {"[]", ": the top level is not an object"},
        {R"({"interfaces": [{"name": "Vuxa", "vendor": 1133, "class": 14, "subclass": 1}]})",
         ": interfaces[0] needs a \"number\" number"},
        {R"({"controls": [{"unit": 1, "selector": 6, "size": 3, "cur": 0}]})",
         ": controls[0] has a size other than 1, 2, 4 or 8"},
        {R"({"controls": [{"unit": 1, "selector": 13, "size": 8, "cur": 5}]})",
         ": controls[0] has a \"cur\" that does not fit its size"},
        {R"({"refuse": [{"unit": 1, "selector": 6}]})",
         ": refuse[0] needs a \"request\" name or \"*\""},
        {R"({"delay_ms": 18446744073709551615})", ": \"delay_ms\" is more than a day (86400000)"},
        {R"({"interfaces": [{"name": "Vuxa", "vendor": 66669, "class": 14, "subclass": 1,
             "number": 0}]})",
         ": interfaces[0] has a \"vendor\" outside 0 to 65535"},
        {R"({"interfaces": [{"name": "Vuxa", "vendor": 1133, "class": 14, "subclass": 1,
             "number": -1}]})",
         ": interfaces[0] has a \"number\" outside 0 to 255"},
        {R"({"controls": [{"unit": 266, "selector": 6, "size": 2, "cur": 0}]})",
         ": controls[0] has a \"unit\" outside 0 to 255"},
        {R"({"uvc_version": "2.0"})", ": \"uvc_version\" is not \"1.0\", \"1.1\" or \"1.5\""},
        {R"({"refuse": [{"unit": 1, "selector": 6, "request": "*", "code": 256}]})",
         ": refuse[0] has a \"code\" outside 0 to 255"},
        {R"({"refuse": [{"unit": 1, "selector": 6, "request": "*", "as": "vanish"}]})",
         ": refuse[0] has an \"as\" other than \"stall\", \"short\", \"timeout\" or \"unplug\""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string path = dir.file("bad.json");
        testing_support::write_file(path, c.text);
        Result r = testing_support::run(testing_support::vuxactl_path(), {"--json"},
                                        {{"VUXA_SIMULATOR", path}});
        EXPECT_EQ(r.err, "vuxactl: simulated camera: " + path + c.fault + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 1);
    }
    // Nesting that would exhaust the parser's stack, and a file of no end.
    TempDir dir;
    std::string deep = dir.file("deep.json"), huge = dir.file("huge.json");
    // Only one of the 100000 brackets is closed, so this text is invalid JSON as well; the message
    // must still be the one about depth.
    testing_support::write_file(deep, "{\"a\":" + std::string(100000, '[') + "]}");
    // 5 << 20 is 5242880 characters, above the limit of 4 MiB, which is 4194304 bytes.
    testing_support::write_file(huge, "{\"x\": \"" + std::string(5 << 20, 'x') + "\"}");
    for (const auto& [path, fault] :
         {std::pair{deep, " nests deeper than 64 levels"}, {huge, " is larger than 4 MiB"}}) {
        Result r = testing_support::run(testing_support::vuxactl_path(), {"--json"},
                                        {{"VUXA_SIMULATOR", path}});
        EXPECT_EQ(r.err, "vuxactl: simulated camera: " + path + fault + "\n");
        EXPECT_EQ(r.status, 1);
    }
    // A missing file would normally be created, but its directory does not exist either, so the
    // failure is one of writing.
    Result unreadable = testing_support::run(testing_support::vuxactl_path(), {"--json"},
                                             {{"VUXA_SIMULATOR", "/nonexistent/dir/cam.json"}});
    EXPECT_EQ(unreadable.status, 1);
    // rfind with position 0 tests for a prefix; the path and the system's reason that follow are
    // left open.
    EXPECT_EQ(unreadable.err.rfind("vuxactl: simulated camera: cannot write ", 0), 0u)
        << unreadable.err;
}

TEST(SimStateFile, FullDiskIsReportedAsSuch) {
    // Run by the sim.full_disk test with VUXA_SMALL_DISK naming a 1 MiB tmpfs.
    const char* small = getenv("VUXA_SMALL_DISK");
    // An ordinary run of the tests has no such filesystem, so the test is skipped there.
    if (!small) GTEST_SKIP() << "needs a small filesystem of its own";
    std::string path = std::string(small) + "/camera.json";
    // The first run creates the state file while there is still room, so that the later failure
    // comes from saving a change.
    ASSERT_EQ(testing_support::run(testing_support::vuxactl_path(), {"get", "zoom"},
                                   {{"VUXA_SIMULATOR", path}})
                  .status,
              0);
    {
        // Blocks of 64 KiB are written until one fails. The braces close the stream before the
        // tool runs, so its buffered data has already been dealt with.
        std::ofstream fill(std::string(small) + "/fill", std::ios::binary);
        std::string block(1 << 16, 'x');
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    Result r = testing_support::run(testing_support::vuxactl_path(), {"set", "zoom", "200"},
                                    {{"VUXA_SIMULATOR", path}});
    // A change that could not be saved must not be announced on stdout as if it had been made.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("vuxactl: simulated camera: cannot write "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(": No space left on device\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.status, 1);
}

// If two runs loaded the same state and each saved its own copy, the later save would undo the
// earlier one. Loading, changing and saving must therefore exclude other runs.
TEST(SimStateFile, ConcurrentWritersLoseNoUpdate) {
    // Each run writes a different control; every write must survive the others.
    const std::pair<const char*, int> writes[] = {
        {"zoom", 0x0B},     {"lens", 0x02},       {"iris", 0x09},      {"brightness", 0x02},
        {"contrast", 0x03}, {"saturation", 0x07}, {"sharpness", 0x08}, {"gain", 0x04},
    };
    SimCamera cam;
    // The value depends on the round, so a lost write shows up as an older one: zoom is asked for
    // 301 in round 1 and 302 in round 2.
    for (int round = 1; round <= 5; round++) {
        std::vector<std::thread> threads;
        // The vector gets its full size before the threads start, and each thread writes only its
        // own element, so no lock is needed.
        std::vector<testing_support::Result> results(std::size(writes));
        for (size_t i = 0; i < std::size(writes); i++) {
            // The index is captured by value because the loop changes it while the threads are
            // running.
            threads.emplace_back([&, i] {
                std::string value = std::to_string(round + static_cast<int>(i) + 300);
                results[i] = cam.vuxactl({"set", writes[i].first, value});
            });
        }
        // All runs must have ended before the listing is taken and the results are read.
        for (std::thread& t : threads) t.join();
        nlohmann::json listing = nlohmann::json::parse(cam.vuxactl({"--json"}).out);
        // The kept value is cut from the tool's own output: skipping two characters from the
        // equals sign passes the sign and a space, so "= 301" gives 301.
        for (size_t i = 0; i < std::size(writes); i++) {
            EXPECT_EQ(results[i].status, 0) << results[i].err;
            // Each control clamps to its own range; the listing shows what the camera kept.
            EXPECT_EQ(listing[writes[i].first]["value"],
                      nlohmann::json::parse(results[i].out.substr(results[i].out.find('=') + 2)))
                << writes[i].first << " round " << round;
        }
    }
}

TEST(SimStateFile, DelayIsAddedToEveryRequest) {
    SimCamera cam;
    cam.edit([](sim::json& s) { s["delay_ms"] = 40; });
    // A steady clock is not moved by changes to the system time.
    auto start = std::chrono::steady_clock::now();
    cam.vuxactl({"set", "zoom", "200"});  // four requests
    // Four requests of 40 ms make 160 ms. Only a lower limit is checked, since starting the
    // process takes time of its own.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(160));
}

// The device model directly, with requests the tool never makes.
class SimWire : public testing::Test {
  protected:
    // The port is opened by its index in the enumerated list, so enumeration comes first. If
    // either step fails, the test body is not run.
    void SetUp() override {
        std::vector<UsbInterface> found;
        std::string error;
        ASSERT_TRUE(port.enumerate(found, error)) << error;
        ASSERT_TRUE(port.open(0, error));
    }
    // Sends one request with a cleared buffer, so bytes left from an earlier answer cannot be
    // mistaken for a new one. Because of the clearing, a SET_CUR that carries a value has to call
    // the port directly.
    uint32_t request(uint8_t type, uint8_t code, uint16_t wValue, uint16_t wIndex,
                     uint16_t wLength) {
        memset(data, 0, sizeof data);
        return port.control_request(type, code, wValue, wIndex, wLength, data);
    }
    // The camera is declared before the port because members are built in that order and the port
    // takes its state path from it.
    SimCamera cam;
    SimulatedPort port{cam.state_path(), nullptr};
    // Eight bytes hold the largest control, pan/tilt, with four bytes for each axis.
    uint8_t data[8] = {0};
};

// The high byte of wValue is the selector; wIndex has the unit in its high byte and the interface
// in its low byte. So 0x0600 with 0x0100 is selector 6 on unit 1, interface 0. An unknown unit or
// selector gives reason 6, and a request that is malformed or not supported by the control gives
// 7.
TEST_F(SimWire, StallsAnythingARealDeviceWouldStall) {
    struct Case {
        const char* what;
        uint8_t type, code;
        uint16_t wValue, wIndex, wLength;
        bool answered;
        uint8_t reason;  // what the request error code control says after it
    } cases[] = {
        {"focus GET_CUR", 0xA1, 0x81, 0x0600, 0x0100, 2, true, 0},
        {"wrong unit", 0xA1, 0x81, 0x0600, 0x0200, 2, false, 6},
        {"wrong selector", 0xA1, 0x81, 0x0700, 0x0100, 2, false, 6},
        {"wrong interface", 0xA1, 0x81, 0x0600, 0x0101, 2, false, 7},
        {"wrong length", 0xA1, 0x81, 0x0600, 0x0100, 4, false, 7},
        {"GET with the SET type", 0x21, 0x81, 0x0600, 0x0100, 2, false, 7},
        {"SET with the GET type", 0xA1, 0x01, 0x0600, 0x0100, 2, false, 7},
        {"low byte of wValue set", 0xA1, 0x81, 0x0601, 0x0100, 2, false, 7},
        {"unknown request", 0xA1, 0x88, 0x0600, 0x0100, 2, false, 7},
        {"GET_RES", 0xA1, 0x84, 0x0600, 0x0100, 2, true, 0},
        {"GET_LEN", 0xA1, 0x85, 0x0600, 0x0100, 2, true, 0},
        {"GET_INFO", 0xA1, 0x86, 0x0600, 0x0100, 1, true, 0},
        {"GET_MIN on a toggle", 0xA1, 0x82, 0x0800, 0x0100, 1, false, 7},
        {"GET_DEF on a toggle", 0xA1, 0x87, 0x0800, 0x0100, 1, true, 0},
    };
    for (const Case& c : cases) {
        uint32_t status = request(c.type, c.code, c.wValue, c.wIndex, c.wLength);
        EXPECT_EQ(status, c.answered ? 0u : SimulatedPort::STALLED) << c.what;
        // The reason is read straight after the request it belongs to, because an answered request
        // sets it back to 0, as the first row shows.
        EXPECT_EQ(request(0xA1, 0x81, 0x0200, 0x0000, 1), 0u) << c.what;
        EXPECT_EQ(data[0], c.reason) << c.what;
    }
    // The length arrives as two bytes, low byte first, so the first byte alone holds the 8.
    request(0xA1, 0x85, 0x0D00, 0x0100, 2);
    EXPECT_EQ(data[0], 8);  // GET_LEN: pan/tilt's eight bytes
    // GET and SET supported; focus is moved by autofocus, so auto-update too.
    request(0xA1, 0x86, 0x0600, 0x0100, 1);
    // 0x0B is binary 1011: bits 0 and 1 stand for GET and SET, bit 3 for auto-update.
    EXPECT_EQ(data[0], 0x0B);
    request(0xA1, 0x86, 0x0B00, 0x0100, 1);
    // Zoom has only bits 0 and 1, since no automatic mode moves it.
    EXPECT_EQ(data[0], 0x03);
}

// The steps share one camera and their order matters: it starts with autofocus, auto white balance
// and aperture priority on, and focus can be set only after autofocus has been turned off.
TEST_F(SimWire, SetChecksRangeAndAutomaticModes) {
    // 0 when the camera took the value, else the reason it gives for the stall.
    auto set = [&](uint16_t wValue, uint16_t wIndex, std::vector<uint8_t> bytes) {
        memset(data, 0, sizeof data);
        memcpy(data, bytes.data(), bytes.size());
        // The number of bytes given is also the wLength, so each caller must pass exactly the
        // control's size.
        if (port.control_request(0x21, 0x01, wValue, wIndex, static_cast<uint16_t>(bytes.size()),
                                 data) == 0)
            return 0;
        // This read reuses the same buffer, replacing the value just sent with the reason.
        EXPECT_EQ(request(0xA1, 0x81, 0x0200, 0x0000, 1), 0u);
        return static_cast<int>(data[0]);
    };
    constexpr int TAKEN = 0, WRONG_STATE = 2, OUT_OF_RANGE = 4;
    // Values travel low byte first, so F6 FF is 0xFFF6. Brightness reads it as signed, -10, while
    // contrast two lines below reads the same bytes as unsigned, 65526.
    EXPECT_EQ(set(0x0200, 0x0500, {0xF6, 0xFF}), TAKEN);         // brightness -10, signed range
    EXPECT_EQ(set(0x0200, 0x0500, {0x41, 0x00}), OUT_OF_RANGE);  // brightness 65 > 64
    EXPECT_EQ(set(0x0300, 0x0500, {0xF6, 0xFF}), OUT_OF_RANGE);  // contrast 65526 > 100
    // Pan is 0x8CA0, or 36000, and tilt is 0xFFFF7341, or -36031. One axis out of range is enough
    // to refuse the pair.
    EXPECT_EQ(set(0x0D00, 0x0100, {0xA0, 0x8C, 0, 0, 0x41, 0x73, 0xFF, 0xFF}),
              OUT_OF_RANGE);  // tilt too low
    EXPECT_EQ(set(0x0D00, 0x0100, {0x10, 0x0E, 0, 0, 0xF0, 0xF1, 0xFF, 0xFF}),
              TAKEN);                                              // 3600, -3600
    // The value 10 is itself in range; the same bytes are taken further down once autofocus is
    // off, so it is the mode that refuses them here.
    EXPECT_EQ(set(0x0600, 0x0100, {0x0A, 0x00}), WRONG_STATE);     // focus under autofocus
    EXPECT_EQ(set(0x0A00, 0x0500, {0x88, 0x13}), WRONG_STATE);     // wb under auto white balance
    EXPECT_EQ(set(0x0400, 0x0100, {0x64, 0, 0, 0}), WRONG_STATE);  // exposure in aperture priority
    // Aperture priority blocks the exposure time but leaves the iris to the user.
    EXPECT_EQ(set(0x0900, 0x0100, {0x90, 0x01}), TAKEN);           // iris in aperture priority
    EXPECT_EQ(set(0x0800, 0x0100, {0x00}), TAKEN);                 // autofocus off
    EXPECT_EQ(set(0x0600, 0x0100, {0x0A, 0x00}), TAKEN);           // now focus is free

    sim::json state = cam.state();
    // Still -10, so the refused 65 did not replace the earlier value, and the number is stored
    // with its sign.
    EXPECT_EQ(cam.control(state, 5, 2)["cur"], -10);
    EXPECT_EQ(cam.control(state, 1, 0x0D)["cur"], sim::json::array({3600, -3600}));
    EXPECT_EQ(cam.control(state, 1, 6)["cur"], 10);
}

// The port was opened in SetUp before these entries were added, so it must take up changes to the
// state between requests. An entry stops only what it names: GET_CUR still works on focus, and the
// wildcards for unit 5 leave zoom on unit 1 alone.
TEST_F(SimWire, RefuseListMatchesRequestAndWildcards) {
    cam.refuse(1, 6, "GET_DEF");
    EXPECT_EQ(request(0xA1, 0x87, 0x0600, 0x0100, 2), SimulatedPort::STALLED);
    EXPECT_EQ(request(0xA1, 0x81, 0x0600, 0x0100, 2), 0u);
    cam.refuse(5, "*", "*");
    EXPECT_EQ(request(0xA1, 0x81, 0x0300, 0x0500, 2), SimulatedPort::STALLED);
    EXPECT_EQ(request(0xA1, 0x81, 0x0B00, 0x0100, 2), 0u);
}

// A refusal may give the camera's reason; "unplug" takes the camera away
// in the middle of the request, for good.
TEST_F(SimWire, RefuseListGivesReasonsAndUnplugs) {
    cam.edit([](sim::json& s) {
        s["refuse"].push_back(
            {{"unit", 1}, {"selector", 0x0B}, {"request", "SET_CUR"}, {"code", 1}});
        // Without "as" the request stalls, and without "code" the camera gives reason 0.
        s["refuse"].push_back({{"unit", 1}, {"selector", 0x06}, {"request", "SET_CUR"}});
        s["refuse"].push_back(
            {{"unit", 5}, {"selector", 3}, {"request", "GET_CUR"}, {"as", "unplug"}});
    });
    // The bytes 90 01 are 0x0190, or 400. They are sent directly through the port, since request()
    // would clear them first.
    data[0] = 0x90;
    data[1] = 0x01;
    EXPECT_EQ(port.control_request(0x21, 0x01, 0x0B00, 0x0100, 2, data), SimulatedPort::STALLED);
    request(0xA1, 0x81, 0x0200, 0x0000, 1);
    EXPECT_EQ(data[0], 1);  // not ready
    EXPECT_EQ(port.control_request(0x21, 0x01, 0x0600, 0x0100, 2, data), SimulatedPort::STALLED);
    request(0xA1, 0x81, 0x0200, 0x0000, 1);
    EXPECT_EQ(data[0], 0);  // no reason given
    EXPECT_EQ(request(0xA1, 0x81, 0x0300, 0x0500, 2), SimulatedPort::GONE);
    // This control is not in the list; it fails because the camera has stayed away since the
    // request before.
    EXPECT_EQ(request(0xA1, 0x81, 0x0B00, 0x0100, 2), SimulatedPort::GONE);
    // The default of true makes a missing entry fail the check, so the unplugging must really have
    // been saved.
    EXPECT_EQ(cam.state().value("connected", true), false);
}

}  // namespace
