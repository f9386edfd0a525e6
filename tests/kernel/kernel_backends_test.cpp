// vuxactl's real backends against a camera emulated at the kernel's
// interfaces: V4L2 while usbfs refuses class requests (the UVC driver owns
// the camera, as whenever video works), and libusb while usbfs answers.
// Both must say exactly what the simulated camera says for the same state.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

#include "kernel_support.h"
#include "refusal_reasons.h"

using namespace kernel_support;

namespace {

struct Scenario {
    const char* name;
    std::function<void(SimCamera&)> setup;
    std::vector<Command> commands;
};

const Scenario SCENARIOS[] = {
    {"listings", nullptr, {{}, {"--json"}}},
    {"locks",
     nullptr,
     {{"set", "wb", "5000"},
      {"set", "focus", "300"},
      {"set", "exposure", "100"},
      {"set", "iris", "400"},
      {"--json"}}},
    {"clamping",
     nullptr,
     {{"set", "focus-auto", "off"},
      {"set", "focus", "99999"},
      {"set", "focus", "-5"},
      {"adjust", "zoom", "50"},
      {"set", "zoom", "1"},
      {"set", "brightness", "-100"},
      {"get", "brightness"},
      {"reset", "focus"}}},
    {"exposure modes",
     nullptr,
     {{"set", "exposure-mode", "manual"},
      {"set", "exposure", "500"},
      {"set", "exposure-mode", "shutter"},
      {"set", "exposure", "600"},
      {"set", "iris", "300"},
      {"get", "exposure-mode"},
      {"reset", "exposure-mode"},
      {"get", "exposure"}}},
    {"pan and tilt",
     nullptr,
     {{"set", "pantilt", "3600", "-7200"},
      {"get", "pantilt"},
      {"adjust", "pantilt", "3600", "3600"},
      {"set", "pantilt", "99999", "-99999"},
      {"reset", "pantilt"},
      {"get", "pantilt"}}},
    {"lens",
     nullptr,
     {{"get", "lens"},
      {"set", "lens", "300"},
      {"set", "lens", "9999"},
      {"adjust", "lens", "-100"},
      {"reset", "lens"},
      {"get", "lens"}}},
    {"toggles and menus",
     nullptr,
     {{"set", "wb-auto", "off"},
      {"set", "wb", "5000"},
      {"set", "powerline", "1"},
      {"get", "powerline"},
      {"set", "focus-auto", "false"},
      {}}},
    {"refused requests",
     [](SimCamera& c) {
         c.refuse(1, 0x0B, "SET_CUR");
         c.refuse(10, 0x02, "SET_CUR");
         c.refuse(5, 0x04, "GET_CUR");
     },
     {{"set", "zoom", "200"}, {"set", "lens", "300"}, {"get", "zoom"}, {"get", "gain"}, {}}},
    {"not a Vuxa",
     [](SimCamera& c) { c.edit([](auto& s) { s["interfaces"][0]["name"] = "Other Camera"; }); },
     {{}, {"get", "zoom"}}},
};

void PrintTo(const Scenario& s, std::ostream* os) {
    *os << s.name;
}

class SameAsSimulator : public ::testing::TestWithParam<std::tuple<Scenario, Way>> {};

TEST_P(SameAsSimulator, EveryCommand) {
    const auto& [scenario, way] = GetParam();
    SimCamera simulated, emulated;
    if (scenario.setup) {
        scenario.setup(simulated);
        scenario.setup(emulated);
    }
    for (const Command& command : scenario.commands) {
        std::string shown = "vuxactl";
        for (const std::string& a : command) shown += " " + a;
        SCOPED_TRACE(shown);
        Result expected = vuxactl(simulated, Way::simulator, command);
        Result got = vuxactl(emulated, way, command);
        EXPECT_EQ(got.out, expected.out);
        EXPECT_EQ(withoutStatus(got.err), withoutStatus(expected.err));
        EXPECT_EQ(got.status, expected.status);
    }
}

std::string scenarioName(const ::testing::TestParamInfo<std::tuple<Scenario, Way>>& info) {
    std::string name = std::get<0>(info.param).name;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + (std::get<1>(info.param) == Way::v4l2 ? "_v4l2" : "_libusb");
}

INSTANTIATE_TEST_SUITE_P(Backends, SameAsSimulator,
                         ::testing::Combine(::testing::ValuesIn(SCENARIOS),
                                            ::testing::Values(Way::v4l2, Way::libusb)),
                         scenarioName);

// ---- Several cameras, and cameras that misbehave, the same way on every backend.

class EveryWay : public ::testing::TestWithParam<Way> {};

TEST_P(EveryWay, TwoCamerasAreListedAndAddressedById) {
    SimCamera cam;
    twoCameras(cam);
    Result listed = vuxactl(cam, GetParam(), {"cameras", "--json"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    sim::json cameras = sim::json::parse(listed.out);
    ASSERT_EQ(cameras.size(), 2u) << listed.out;
    EXPECT_EQ(cameras[0]["id"], "1-2");
    EXPECT_EQ(cameras[1]["id"], "VX0009");
    EXPECT_EQ(cameras[1]["port"], "1-1");
    EXPECT_EQ(cameras[0]["name"], "Vuxa Core");
    if (GetParam() == Way::v4l2) {
        EXPECT_EQ(cameras[0]["node"], "/dev/video1");
        EXPECT_EQ(cameras[1]["node"], "/dev/video0");
    }
    if (GetParam() == Way::libusb) {
        EXPECT_TRUE(cameras[0]["node"].is_null());
    }

    // Without a choice: the first by id, whatever the node numbers say.
    EXPECT_EQ(vuxactl(cam, GetParam(), {"get", "zoom"}).out, "300\n");
    Result set = vuxactl(cam, GetParam(), {"--camera", "VX0009", "set", "zoom", "250"});
    EXPECT_EQ(set.out, "zoom = 250\n") << set.err;
    EXPECT_EQ(zoomOf(cam, 0), 250);
    EXPECT_EQ(zoomOf(cam, 1), 300);
    EXPECT_EQ(vuxactl(cam, GetParam(), {"--camera=1-2", "get", "zoom"}).out, "300\n");

    Result unknown = vuxactl(cam, GetParam(), {"--camera", "VX0001", "get", "zoom"});
    EXPECT_EQ(unknown.err,
              "vuxactl: no Vuxa with id 'VX0001' (run vuxactl cameras to list them)\n");
    EXPECT_EQ(unknown.status, 1);
}

// Cameras whose serial numbers collide (shared, or alike once made
// printable): every camera has an id of its own, the same on every backend,
// is reached by it and by its port, and the first by id is the default.
struct Identity {
    const char* name;
    std::vector<sim::json> serials;  // one per camera, on ports 1-1, 1-2...; null: none
    std::vector<std::string> ids;    // by port, as listed
};

const Identity IDENTITIES[] = {
    {"shared serial", {"SAME1", "SAME1"}, {"1-1", "1-2"}},
    {"alike once printable", {"CAM\u00e91", "CAM\u00e81"}, {"1-1", "1-2"}},
    {"odd characters and spaces", {" V\u00e9 9 ", "VX0009"}, {"V? 9", "VX0009"}},
    {"serial that is another's port", {"1-2", nullptr}, {"1-1", "1-2"}},
    {"shared with a third unique", {"S", "S", "T"}, {"1-1", "1-2", "T"}},
};

TEST_P(EveryWay, EveryCameraHasAnIdOfItsOwn) {
    for (const Identity& identity : IDENTITIES) {
        SCOPED_TRACE(identity.name);
        SimCamera cam;
        cam.edit([&](sim::json& s) {
            sim::json cameras = sim::json::array();
            for (size_t k = 0; k < identity.serials.size(); k++) {
                sim::json one = s;
                if (!identity.serials[k].is_null()) one["serial"] = identity.serials[k];
                one["controls"][6]["cur"] = 100 + 10 * k;  // zoom tells them apart
                cameras.push_back(one);
            }
            s = sim::json{{"cameras", cameras}};
        });
        Result listed = vuxactl(cam, GetParam(), {"cameras", "--json"});
        ASSERT_EQ(listed.status, 0) << listed.err;
        sim::json cameras = sim::json::parse(listed.out);
        ASSERT_EQ(cameras.size(), identity.ids.size()) << listed.out;
        std::vector<std::string> ids;
        for (size_t k = 0; k < cameras.size(); k++) {
            std::string port = cameras[k]["port"];
            ids.push_back(cameras[k]["id"]);
            size_t index = std::stoul(port.substr(2)) - 1;
            EXPECT_EQ(cameras[k]["id"], identity.ids[index]) << port;
            // Reached by its id and by its port, and nothing else is written.
            for (const std::string& chosen : {ids.back(), port}) {
                Result set = vuxactl(cam, GetParam(),
                                     {"--camera", chosen, "set", "zoom", std::to_string(300 + k)});
                EXPECT_EQ(set.out, "zoom = " + std::to_string(300 + k) + "\n") << set.err;
                EXPECT_EQ(zoomOf(cam, index), 300 + static_cast<int64_t>(k));
                for (size_t other = 0; other < cameras.size(); other++) {
                    if (other != index) {
                        EXPECT_NE(zoomOf(cam, other), 300 + static_cast<int64_t>(k));
                    }
                }
            }
        }
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        // The default is the first by id: the same physical camera everywhere.
        EXPECT_EQ(vuxactl(cam, GetParam(), {"get", "zoom"}).out, std::to_string(300) + "\n");
    }
}

TEST_P(EveryWay, SharedSerialNamesNoCamera) {
    SimCamera cam;
    cam.edit([](sim::json& s) {
        s["serial"] = "SAME1";
        s = sim::json{{"cameras", sim::json::array({s, s})}};
    });
    Result r = vuxactl(cam, GetParam(), {"--camera", "SAME1", "set", "zoom", "300"});
    EXPECT_EQ(r.err,
              "vuxactl: several Vuxas have the serial number 'SAME1'; choose one by its port: "
              "1-1, 1-2\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(zoomOf(cam, 0), 100);
    EXPECT_EQ(zoomOf(cam, 1), 100);
}

// The first camera by id cannot be used: it is listed with the reason, and
// a command for it (named or by default) fails with that reason, whichever
// backend is chosen and however; the camera beside it is never written.
TEST(NodeFault, UnusableCameraIsNamedAndNeverReplaced) {
    struct Case {
        const char* fault;
        std::string v4l2, simulated;  // the reason each gives
    };
    const Case cases[] = {
        {"io", "cannot query /dev/video0: Input/output error", "cannot query "},
        {"other-driver", "/dev/video0 is driven by 'vivid', not by the UVC driver (uvcvideo)",
         " is driven by 'vivid', not by the UVC driver (uvcvideo)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SimCamera cam;
        cam.edit([&](sim::json& s) {
            sim::json a = s, b = s;
            a["serial"] = "A0001";
            a["node_fault"] = c.fault;
            b["serial"] = "B0002";
            b["controls"][6]["cur"] = 300;
            s = sim::json{{"cameras", sim::json::array({a, b})}};
        });
        for (Way way : {Way::simulator, Way::v4l2}) {
            auto run = [&](const Command& args) { return vuxactl(cam, way, args); };
            Result listed = run({"cameras", "--json"});
            sim::json cameras = sim::json::parse(listed.out);
            ASSERT_EQ(cameras.size(), 2u) << listed.out;
            std::string reason = cameras[0]["error"];
            EXPECT_NE(reason.find(way == Way::v4l2 ? c.v4l2 : c.simulated), std::string::npos)
                << reason;
            EXPECT_TRUE(cameras[1]["error"].is_null());
            EXPECT_NE(run({"cameras"}).out.find("cannot be used: " + reason), std::string::npos);
            for (const Command& args :
                 {Command{"set", "zoom", "250"}, Command{"--camera", "A0001", "set", "zoom", "250"},
                  Command{"--camera", "1-1", "--json"}}) {
                Result r = run(args);
                EXPECT_EQ(r.err, "vuxactl: " + reason + "\n");
                EXPECT_EQ(r.status, 1);
                EXPECT_EQ(r.out, "");
            }
            EXPECT_EQ(zoomOf(cam, 0), 100);
            EXPECT_EQ(zoomOf(cam, 1), 300);
            EXPECT_EQ(run({"--camera", "B0002", "get", "zoom"}).out, "300\n");
        }
        // Forced, the V4L2 backend names the same cause.
        Result forced =
            beside(cam, {"--usbfs-busy"}, {testing_support::vuxactl_path(), "get", "zoom"},
                   {{"VUXA_BACKEND", "v4l2"}});
        EXPECT_EQ(forced.err, "vuxactl: " + c.v4l2 + "\n");
    }
}

// Values the driver turns down itself are said to be the driver's refusal,
// and reach no camera.
TEST(V4l2, DriverRefusalsAreTheDrivers) {
    SimCamera cam;
    // The camera offers manual and aperture priority only.
    cam.edit([](sim::json& s) { s["controls"][2]["res"] = 0x09; });
    struct Case {
        Command args;
        std::string err;
    };
    const Case cases[] = {
        {{"set", "powerline", "9"}, "vuxactl: the video driver does not accept powerline = 9\n"},
        {{"set", "exposure-mode", "shutter"},
         "vuxactl: the video driver does not accept exposure-mode = shutter\n"},
    };
    for (const Case& c : cases) {
        cam.clear_trace();
        Result r = vuxactl(cam, Way::v4l2, c.args);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, 1);
    }
    EXPECT_EQ(cam.state()["controls"][2]["cur"], 8);
    EXPECT_EQ(vuxactl(cam, Way::v4l2, {"set", "powerline", "1"}).out, "powerline = 1\n");
}

struct Fault {
    const char* name;
    std::function<void(sim::json&)> setup;
    Command command;
    std::string err;
    int status;
    // Through V4L2 the kernel's UVC driver reads a short answer as a value,
    // the bytes the camera did not send as zeros: what that run prints.
    const char* v4l2Out = nullptr;
};

const Fault FAULTS[] = {
    {"dead camera",
     [](sim::json& s) { s["delay_ms"] = 60000; },
     {"--json"},
     "vuxactl: camera did not answer in time (reading focus-auto)\n",
     1},
    {"stops answering mid-listing",
     [](sim::json& s) {
         s["refuse"] = {{{"unit", 1}, {"selector", 6}, {"request", "GET_MIN"}, {"as", "timeout"}}};
     },
     {"--json"},
     "vuxactl: camera did not answer in time (reading focus)\n",
     1},
    {"unplugged mid-run",
     [](sim::json& s) { s["unplug_after"] = 3; },
     {"--json"},
     "vuxactl: camera disconnected\n",
     1},
    {"unplugged mid-write",
     [](sim::json& s) { s["unplug_after"] = 1; },
     {"set", "zoom", "200"},
     "vuxactl: camera disconnected\n",
     1},
    {"short answer in a listing",
     [](sim::json& s) {
         s["refuse"] = {{{"unit", 1}, {"selector", 13}, {"request", "GET_CUR"}, {"as", "short"}}};
     },
     {"--json"},
     "vuxactl: could not read pantilt\n",
     0,
     "\"pantilt\": {\"value\": [0, 0]"},
    {"short answer under adjust",
     [](sim::json& s) {
         s["controls"][7]["cur"] = {3600, -7200};
         s["refuse"] = {{{"unit", 1}, {"selector", 13}, {"request", "GET_CUR"}, {"as", "short"}}};
     },
     {"adjust", "pantilt", "0", "0"},
     "vuxactl: could not read pantilt\n",
     1,
     // -7200 without its last byte is 16770016, clamped to the tilt's maximum.
     "pantilt = 3600 36000\n"},
};

// The emulated driver passes a stall on by the camera's reason, as the
// real one does (tests/vm runs the same table against it), in the words of
// Linux 6.1 and of 6.12; a lock is still explained as one where 6.12's
// word for the camera's wrong state is the driver's own for a lock.
TEST(V4l2, RefusalsSayWhatTheCameraSaid) {
    for (const char* kernel : {"6.1", "6.12"}) {
        for (const auto& [code, message] : testing_support::REFUSAL_REASONS) {
            SimCamera cam;
            cam.edit(
                [&](sim::json& s) { s["refuse"].push_back(testing_support::refused_zoom(code)); });
            Command set{testing_support::vuxactl_path(), "set", "zoom", "250"};
            Result r = beside(cam, {"--usbfs-busy", "--kernel", kernel}, set);
            EXPECT_EQ(r.err, message) << kernel << ", code " << code.dump();
            EXPECT_EQ(r.status, 1);
        }
        SimCamera cam;
        Result locked = beside(cam, {"--usbfs-busy", "--kernel", kernel},
                               {testing_support::vuxactl_path(), "set", "focus", "300"});
        EXPECT_EQ(locked.err,
                  "vuxactl: focus is locked while focus-auto is on; set focus-auto to off first\n")
            << kernel;
    }
}

TEST_P(EveryWay, MisbehavingCameraEndsTheRunInOneLine) {
    for (const Fault& fault : FAULTS) {
        SCOPED_TRACE(fault.name);
        SimCamera cam;
        cam.edit(fault.setup);
        sim::json before = cam.state();
        Result r = vuxactl(cam, GetParam(), fault.command);
        if (fault.v4l2Out && GetParam() == Way::v4l2) {
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.status, 0);
            EXPECT_NE(r.out.find(fault.v4l2Out), std::string::npos) << r.out;
            continue;
        }
        EXPECT_EQ(r.err, fault.err);
        EXPECT_EQ(r.status, fault.status);
        if (fault.status != 0) {
            EXPECT_EQ(r.out, "");
        }
        EXPECT_EQ(r.out.find("pantilt"), std::string::npos) << "a short answer read as a value";
        // Nothing was written on the camera's behalf.
        EXPECT_EQ(cam.state()["controls"], before["controls"]);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, EveryWay,
                         ::testing::Values(Way::simulator, Way::v4l2, Way::libusb),
                         [](const auto& info) {
                             return info.param == Way::simulator ? std::string("simulated")
                                    : info.param == Way::v4l2    ? std::string("v4l2")
                                                                 : std::string("libusb");
                         });

// The window, headless, shows the emulated camera through V4L2: its
// vuxactl runs read the controls through the video node (usbfs refuses
// them), and the snapshot shows the result.
// The app keeps running after its snapshot: end it once the file is there.
const char SNAPSHOT_THEN_QUIT[] =
    "\"$0\" & app=$!; for _ in $(seq 300); do [ -s \"$1\" ] && break; sleep 0.1; done; "
    "sleep 0.2; kill $app; wait $app; [ -s \"$1\" ]";

// The app kept settings for camera A1; whatever else is attached gets none
// of them, and A1, when there, gets them back.
class AppKeeps : public ::testing::TestWithParam<std::tuple<Way, bool>> {};

TEST_P(AppKeeps, KeptValuesReachOnlyTheirCamera) {
    const auto& [way, aAttached] = GetParam();
    SimCamera cam;
    testing_support::TempDir home;
    cam.edit([&, aAttached = aAttached](sim::json& s) {
        sim::json a = s, b = s;
        a["serial"] = "A1";
        a["connected"] = aAttached;
        s = sim::json{{"cameras", sim::json::array({a, b})}};
    });
    std::string config = home.file("config/Pellworth");
    ASSERT_EQ(system(("mkdir -p '" + config + "'").c_str()), 0);
    FILE* f = fopen((config + "/Vuxa Control.conf").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("[General]\ncamera=A1\n\n[keptByCamera]\nA1\\zoom=[250]\nA1\\gain=[40]\n", f);
    fclose(f);
    Command options{"--trace", cam.trace_path()};
    if (way == Way::v4l2) options.insert(options.begin(), "--usbfs-busy");
    std::map<std::string, std::string> env{{"QT_QPA_PLATFORM", "offscreen"},
                                           {"VUXA_SNAPSHOT", home.file("window.png")},
                                           {"VUXA_SNAPSHOT_DELAY", "3"},
                                           {"VUXA_PRESETS", home.file("presets")},
                                           {"XDG_CONFIG_HOME", home.file("config")}};
    if (way == Way::libusb) env["VUXA_BACKEND"] = "libusb";
    Result app =
        beside(cam, options,
               {"sh", "-c", SNAPSHOT_THEN_QUIT, APP_EXECUTABLE, home.file("window.png")}, env);
    ASSERT_EQ(app.status, 0) << app.err;
    int toA = 0, toB = 0;
    for (const std::string& line : cam.trace()) {
        toA += line.rfind("[A1] SET_CUR", 0) == 0;
        toB += line.rfind("[1-2] SET_CUR", 0) == 0;
    }
    EXPECT_EQ(toB, 0);
    EXPECT_EQ(toA, aAttached ? 2 : 0);
    sim::json state = cam.state();
    EXPECT_EQ(sim::camera_at(state, 1)["controls"][6]["cur"], 100);
    if (aAttached) {
        EXPECT_EQ(sim::camera_at(state, 0)["controls"][6]["cur"], 250);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, AppKeeps,
                         ::testing::Combine(::testing::Values(Way::v4l2, Way::libusb),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Way::v4l2 ? "v4l2"
                                                                                     : "libusb") +
                                    (std::get<1>(info.param) ? "_both_attached" : "_A_away");
                         });

TEST(App, ShowsTheCameraThroughV4l2) {
    SimCamera cam;
    testing_support::TempDir home;
    cam.set_cur(1, 0x0B, 250);
    Result app = beside(cam, {"--usbfs-busy", "--trace", cam.trace_path()},
                        {"sh", "-c", SNAPSHOT_THEN_QUIT, APP_EXECUTABLE, home.file("window.png")},
                        {{"QT_QPA_PLATFORM", "offscreen"},
                         {"VUXA_SNAPSHOT", home.file("window.png")},
                         {"VUXA_SNAPSHOT_DELAY", "2"},
                         {"VUXA_PRESETS", home.file("presets")},
                         {"XDG_CONFIG_HOME", home.file("config")}});
    EXPECT_EQ(app.status, 0) << app.err;
    std::vector<std::string> trace = cam.trace();
    EXPECT_NE(std::find(trace.begin(), trace.end(),
                        "GET_CUR unit=1 selector=0x0B if=0 data=FA00 answered"),
              trace.end());
    EXPECT_GT(testing_support::read_file(home.file("window.png")).size(), 1000u);
}

}  // namespace
