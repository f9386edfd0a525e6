// vuxactl against the kernel's own UVC driver: runs inside a virtual
// machine booted from Debian's kernel (boot.sh), with the simulated camera
// on the USB wire (usbip_camera). What comes back must be what the
// simulated camera says for the same state, or, where the driver decides
// (its steps, its caches, its time-outs), what the driver does.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "refusal_reasons.h"
#include "wired_camera.h"

extern char** environ;

using testing_support::Result;
using Command = std::vector<std::string>;

namespace {

sim::json& control(sim::json& state, int unit, int selector) {
    return testing_support::SimCamera::control(state, unit, selector);
}

sim::json refusal(int unit, int selector, const char* request,
                  sim::json more = sim::json::object()) {
    more["unit"] = unit;
    more["selector"] = selector;
    more["request"] = request;
    return more;
}

std::string describe(const Command& args, const Result& r) {
    std::string line = "vuxactl";
    for (const std::string& a : args) line += " " + a;
    return line + "\n  status " + std::to_string(r.status) + "\n  out: " + r.out +
           "\n  err: " + r.err;
}

// The same command on the simulated camera, from a copy of `state`.
Result simulated(const sim::json& state, const Command& args) {
    testing_support::SimCamera copy;
    copy.save(state);
    return copy.vuxactl(args);
}

sim::json two_cameras(const char* first_serial, const char* second_serial) {
    sim::json a = sim::default_state(), b = sim::default_state();
    a["serial"] = first_serial;
    b["serial"] = second_serial;
    control(b, 1, 0x0B)["cur"] = 300;
    return {{"cameras", {a, b}}};
}

}  // namespace

// Listings of several states are exactly the simulated camera's, in both
// formats, and so is every single read.
TEST(RealDriver, ListingsAreTheSimulatedCamerasOwn) {
    std::vector<std::function<void(sim::json&)>> states = {
        [](sim::json&) {},
        [](sim::json& s) {
            control(s, 1, 0x08)["cur"] = 0;
            control(s, 1, 0x02)["cur"] = 1;
            control(s, 5, 0x02)["cur"] = -10;
            control(s, 1, 0x0D)["cur"] = {-3600, 7200};
            control(s, 5, 0x0B)["cur"] = 0;
            control(s, 5, 0x05)["cur"] = 1;
            control(s, 10, 0x02)["cur"] = 700;
        },
        [](sim::json& s) { control(s, 1, 0x02)["cur"] = 4; },
    };
    for (auto& change : states) {
        sim::json state = sim::default_state();
        change(state);
        WiredCamera cam(state);
        for (Command args :
             {Command{}, Command{"--json"}, Command{"get", "brightness"}, Command{"get", "pantilt"},
              Command{"get", "lens"}, Command{"get", "exposure-mode"}}) {
            Result real = cam.vuxactl(args), expected = simulated(state, args);
            EXPECT_EQ(real.out, expected.out) << describe(args, real);
            EXPECT_EQ(real.err, expected.err) << describe(args, real);
            EXPECT_EQ(real.status, expected.status) << describe(args, real);
        }
        Result cameras = cam.vuxactl({"cameras", "--json"});
        EXPECT_NE(cameras.out.find("\"id\": \"1-1\""), std::string::npos) << cameras.out;
        EXPECT_NE(cameras.out.find("\"backend\": \"v4l2\""), std::string::npos) << cameras.out;
    }
}

// The descriptors' control bitmaps declare exactly the camera's controls:
// the driver makes these and no others (no hue, roll or backlight).
TEST(RealDriver, TheDriverMakesExactlyTheCamerasControls) {
    WiredCamera cam(sim::default_state());
    Result listed = testing_support::run("/usr/bin/v4l2-ctl", {"-d", cam.node(), "--list-ctrls"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::string> names;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name, id;
        if (words >> name >> id && id.rfind("0x", 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "auto_exposure", "brightness", "contrast", "exposure_time_absolute",
                         "focus_absolute", "focus_automatic_continuous", "gain", "iris_absolute",
                         "pan_absolute", "power_line_frequency", "saturation", "sharpness",
                         "tilt_absolute", "white_balance_automatic", "white_balance_temperature",
                         "zoom_absolute"}))
        << listed.out;
}

// Discovery opens the camera's capture node and leaves the metadata node
// the driver makes beside it alone.
TEST(RealDriver, DiscoveryLeavesTheMetadataNodeAlone) {
    WiredCamera cam(sim::default_state());
    std::string capture = cam.node();
    std::string metadata = "/dev/video" + std::to_string(std::stoi(capture.substr(10)) + 1);
    ASSERT_EQ(access(metadata.c_str(), F_OK), 0) << "no metadata node beside " << capture;
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    int captureWatch = inotify_add_watch(watch, capture.c_str(), IN_OPEN);
    int metadataWatch = inotify_add_watch(watch, metadata.c_str(), IN_OPEN);
    ASSERT_EQ(cam.vuxactl({"cameras"}).status, 0);
    std::map<int, int> opens;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
        for (char* p = buffer; p < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(p);
            opens[event->wd]++;
            p += sizeof(inotify_event) + event->len;
        }
    close(watch);
    EXPECT_GT(opens[captureWatch], 0) << "the watch saw nothing";
    EXPECT_EQ(opens[metadataWatch], 0) << metadata << " was opened";
}

// Writes reach the camera and read back as the driver rounds them to the
// control's step; the tool clamps to the range first.
TEST(RealDriver, WritesReadBackSteppedAndClamped) {
    WiredCamera cam(sim::default_state());
    const std::pair<Command, std::string> writes[] = {
        {{"set", "focus-auto", "off"}, "focus-auto = off\n"},
        {{"set", "focus", "99999"}, "focus = 1023\n"},
        {{"set", "iris", "285"}, "iris = 290\n"},
        {{"set", "wb-auto", "off"}, "wb-auto = off\n"},
        {{"set", "wb", "5005"}, "wb = 5010\n"},
        {{"set", "pantilt", "1000", "-99999"}, "pantilt = 0 -36000\n"},
        {{"adjust", "zoom", "50"}, "zoom = 150\n"},
        {{"set", "brightness", "-70"}, "brightness = -64\n"},
        {{"set", "lens", "500"}, "lens = 500\n"},
        {{"set", "lens", "99"}, "lens = 240\n"},
        {{"set", "exposure-mode", "manual"}, "exposure-mode = manual\n"},
        {{"set", "exposure", "100"}, "exposure = 100\n"},
        {{"set", "powerline", "1"}, "powerline = 1\n"},
        {{"reset", "zoom"}, "zoom = 100\n"},
    };
    for (const auto& [args, line] : writes) {
        Result r = cam.vuxactl(args);
        EXPECT_EQ(r.out, line) << describe(args, r);
        EXPECT_EQ(r.status, 0) << describe(args, r);
    }
    // The camera itself holds what the driver sent.
    sim::json state = cam.sim().state();
    EXPECT_EQ(control(state, 1, 0x06)["cur"], 1023);
    EXPECT_EQ(control(state, 1, 0x09)["cur"], 290);
    EXPECT_EQ(control(state, 1, 0x0D)["cur"], sim::json({0, -36000}));
    EXPECT_EQ(control(state, 10, 0x02)["cur"], 240);
    EXPECT_EQ(control(state, 1, 0x04)["cur"], 100);
    EXPECT_EQ(control(state, 5, 0x05)["cur"], 1);
    EXPECT_EQ(control(state, 1, 0x0B)["cur"], 100);
}

// A write its automatic mode owns is refused by the camera and explained
// as a lock, word for word as on the simulated camera.
TEST(RealDriver, LocksAreExplainedAsOnTheSimulatedCamera) {
    sim::json state = sim::default_state();
    control(state, 1, 0x02)["cur"] = 2;  // auto exposure: exposure time and iris locked
    WiredCamera cam(state);
    for (Command args : {Command{"set", "wb", "5000"}, Command{"set", "focus", "300"},
                         Command{"set", "exposure", "100"}, Command{"set", "iris", "400"}}) {
        Result real = cam.vuxactl(args), expected = simulated(state, args);
        EXPECT_EQ(real.err, expected.err) << describe(args, real);
        EXPECT_EQ(real.status, 1) << describe(args, real);
    }
    EXPECT_EQ(cam.sim().state(), state) << "a locked control changed";
}

// A refusal is worded by the camera's request error code, as the driver
// passes it on.
TEST(RealDriver, RefusalsSayWhatTheCameraSaid) {
    for (const auto& [code, message] : testing_support::REFUSAL_REASONS) {
        sim::json state = sim::default_state();
        state["refuse"].push_back(testing_support::refused_zoom(code));
        WiredCamera cam(state);
        Result r = cam.vuxactl({"set", "zoom", "250"});
        EXPECT_EQ(r.err, message) << "code " << code.dump();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
    }
}

// Another program holding the node's priority is named as such, not taken
// for a camera that is not ready (both are EBUSY to V4L2).
TEST(RealDriver, AnotherProgramsPriorityIsNamed) {
    WiredCamera cam(sim::default_state());
    int held = open(cam.node().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    v4l2_priority record = V4L2_PRIORITY_RECORD;
    ASSERT_EQ(ioctl(held, VIDIOC_S_PRIORITY, &record), 0);
    Result r = cam.vuxactl({"set", "zoom", "250"});
    EXPECT_EQ(r.err, "vuxactl: another program has priority on the camera; zoom was not written\n");
    EXPECT_EQ(r.status, 1);
    close(held);
    EXPECT_EQ(cam.vuxactl({"set", "zoom", "250"}).out, "zoom = 250\n");
}

// The driver offers the power line's Auto only to UVC 1.5 cameras.
TEST(RealDriver, PowerLineAutoOnlyWhereTheDriverOffersIt) {
    for (const char* version : {"1.0", "1.1", "1.5"}) {
        sim::json state = sim::default_state();
        state["uvc_version"] = version;
        WiredCamera cam(state);
        Result r = cam.vuxactl({"set", "powerline", "3"});
        if (std::string(version) == "1.5") {
            EXPECT_EQ(r.out, "powerline = 3\n") << version << ": " << r.err;
        } else {
            EXPECT_EQ(r.err,
                      "vuxactl: this camera offers no Auto for powerline (the video driver offers "
                      "it to UVC 1.5 cameras only); use 1 (50 Hz) or 2 (60 Hz)\n")
                << version;
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(cam.vuxactl({"set", "powerline", "1"}).out, "powerline = 1\n") << version;
        }
    }
}

// Linux 6.12 tries the power line's choices when the camera is plugged in:
// one that turns a write down loses that choice (Off, and Auto on a UVC 1.5
// camera), one that fails the first read loses the control, until it is
// plugged in again. 6.1 asks nothing and keeps the whole menu (a listing
// gives a menu's range only where it stops short); it reads the current
// value before a write, so a camera that fails that read takes none.
TEST(RealDriver, PowerLineAsTheDriverMadeIt) {
    const bool probes = kernel_version() >= 612;
    {
        sim::json state = sim::default_state();
        state["refuse"].push_back(refusal(5, 0x05, "SET_CUR"));
        WiredCamera cam(state);
        Result list = cam.vuxactl({"--json"});
        sim::json powerline = sim::json::parse(list.out)["powerline"];
        EXPECT_EQ(powerline["min"], probes ? sim::json(1) : sim::json()) << list.out;
        EXPECT_EQ(powerline["max"], probes ? sim::json(2) : sim::json()) << list.out;
        Result autoLine = cam.vuxactl({"set", "powerline", "3"});
        Result off = cam.vuxactl({"set", "powerline", "0"});
        if (probes) {
            EXPECT_EQ(autoLine.err,
                      "vuxactl: this camera offers no Auto for powerline (the camera did not take "
                      "it when it was plugged in); use 1 (50 Hz) or 2 (60 Hz)\n");
            EXPECT_EQ(off.err,
                      "vuxactl: 0 is not a choice of this camera for powerline (1 to 2)\n");
        } else {
            EXPECT_EQ(autoLine.err, "vuxactl: camera rejected powerline (0xffffffe0)\n");
            EXPECT_EQ(off.err, "vuxactl: camera rejected powerline (0xffffffe0)\n");
        }
    }
    sim::json state = sim::default_state();
    state["refuse"].push_back(refusal(5, 0x05, "GET_CUR"));
    WiredCamera cam(state);
    Result get = cam.vuxactl({"get", "powerline"});
    Result set = cam.vuxactl({"set", "powerline", "1"});
    if (probes) {
        const std::string absent =
            "vuxactl: the video driver has no powerline control for this camera (one the camera "
            "did not answer for when plugged in is left out until it is plugged in again)\n";
        EXPECT_EQ(get.err, absent);
        EXPECT_EQ(set.err, absent);
        // The listing says so of that row and lists the others.
        Result list = cam.vuxactl({});
        EXPECT_EQ(list.err, absent);
        EXPECT_NE(list.out.find("zoom "), std::string::npos);
    } else {
        EXPECT_EQ(get.err, "vuxactl: could not read powerline\n");
        EXPECT_EQ(set.err, "vuxactl: camera rejected powerline (0xffffffe0)\n");
        sim::json now = cam.sim().state();
        EXPECT_EQ(control(now, 5, 0x05)["cur"], 2) << "written after all";
    }
    EXPECT_EQ(get.status, 1);
    EXPECT_EQ(set.status, 1);
}

// Two cameras, by their serial numbers or, where they share one, by port.
// `vuxactl watch` through the kernel's driver hears another program's write
// by the driver's control event (to every other open handle), the lock it
// lifts included, and the lens, which raises no event, with the next control
// that does; and ends with the camera's going.
TEST(RealDriver, WatchHearsTheDriversControlEvents) {
    WiredCamera cam(sim::default_state());
    std::string vuxactl = testing_support::vuxactl_path();
    std::string script =
        "\"$VUXACTL\" watch --json & pid=$!; sleep 1; \"$VUXACTL\" set zoom 250 >/dev/null; "
        "\"$VUXACTL\" set focus-auto off >/dev/null; \"$VUXACTL\" set lens 420 >/dev/null; "
        "\"$VUXACTL\" set focus 130 >/dev/null; sleep 1; kill -TERM $pid; wait $pid; "
        "echo \"status $?\"";
    Result r =
        testing_support::run("/bin/sh", {"-c", script},
                             {{"VUXACTL", vuxactl}, {"VUXA_SIMULATOR", ""}, {"VUXA_BACKEND", ""}});
    std::vector<std::string> lines;
    std::istringstream out(r.out);
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 16u + 3u) << r.out << r.err;
    EXPECT_EQ(lines.back(), "status 0");
    std::string changes;
    for (size_t i = 16; i + 1 < lines.size(); ++i) changes += lines[i] + "\n";
    EXPECT_NE(changes.find("{\"name\": \"zoom\", \"value\": 250,"), std::string::npos) << changes;
    EXPECT_NE(changes.find("{\"name\": \"focus-auto\", \"value\": false,"), std::string::npos)
        << changes;
    EXPECT_NE(changes.find("{\"name\": \"focus\", \"value\": "), std::string::npos) << changes;
    EXPECT_NE(changes.find("\"locked\": false}"), std::string::npos) << changes;
    // The lens raises no event of its own; the focus set after it brings it.
    EXPECT_NE(changes.find("{\"name\": \"lens\", \"value\": 420,"), std::string::npos) << changes;
    EXPECT_NE(changes.find("{\"name\": \"focus\", \"value\": 130,"), std::string::npos) << changes;
}

// `vuxactl watch --json` through `backend` (empty: the default) for three
// seconds, ended by SIGTERM; its output ends with "status N", its own.
static Result watchForAWhile(const std::string& backend) {
    return testing_support::run(
        "/bin/sh",
        {"-c",
         "\"$VUXACTL\" watch --json & pid=$!; sleep 3; kill -TERM $pid 2>/dev/null; "
         "wait $pid; echo \"status $?\""},
        {{"VUXACTL", testing_support::vuxactl_path()},
         {"VUXA_SIMULATOR", ""},
         {"VUXA_BACKEND", backend}});
}

// A camera whose automatic modes move their values says each move on its
// status endpoint; the driver turns it into a control event, and the watch
// hears the exposure time and the white balance move with nobody writing.
TEST(RealDriver, WatchHearsTheCameraMoveWhatItsAutomaticModesOwn) {
    sim::json state = sim::default_state();
    state["auto_moves_ms"] = 200;
    WiredCamera cam(state);
    Result r = watchForAWhile("");
    std::istringstream out(r.out);
    std::set<int> exposure, whiteBalance;
    size_t count = 0;
    std::string last;
    for (std::string line; std::getline(out, line); last = line)
        if (++count > 16 && line.rfind('{', 0) == 0) {
            sim::json change = sim::json::parse(line);
            if (change["name"] == "exposure") exposure.insert(change["value"].get<int>());
            if (change["name"] == "wb") whiteBalance.insert(change["value"].get<int>());
        }
    EXPECT_EQ(last, "status 0") << r.out << r.err;
    EXPECT_GE(exposure.size(), 4u) << r.out;
    EXPECT_GE(whiteBalance.size(), 4u) << r.out;
}

TEST(RealDriver, TwoCamerasEachByItsOwnId) {
    for (auto [first, second] : {std::pair{"VX0001", "VX0002"}, std::pair{"VX0009", "VX0009"}}) {
        sim::json state = two_cameras(first, second);
        WiredCamera cam(state);
        std::string id = std::string(first) == second ? "1-2" : second;
        Command list{"cameras"};
        Result real = cam.vuxactl(list);
        Result expected = simulated(state, list);
        // The ids and their order are the simulated camera's; nodes are the driver's.
        auto ids = [](const std::string& table) {
            std::string out;
            size_t at = table.find('\n');
            while (at != std::string::npos && at + 1 < table.size()) {
                out += table.substr(at + 1, table.find(' ', at + 1) - at - 1) + ",";
                at = table.find('\n', at + 1);
            }
            return out;
        };
        EXPECT_EQ(ids(real.out), ids(expected.out)) << real.out;
        Result zoom = cam.vuxactl({"--camera", id, "get", "zoom"});
        EXPECT_EQ(zoom.out, "300\n") << id << ": " << zoom.err;
        Result write = cam.vuxactl({"--camera", id, "set", "zoom", "250"});
        EXPECT_EQ(write.out, "zoom = 250\n") << write.err;
        sim::json now = cam.sim().state();
        EXPECT_EQ(control(now["cameras"][0], 1, 0x0B)["cur"], 100);
        EXPECT_EQ(control(now["cameras"][1], 1, 0x0B)["cur"], 250);
        if (std::string(first) == second) {
            Result shared = cam.vuxactl({"--camera", first, "get", "zoom"});
            EXPECT_EQ(shared.err,
                      "vuxactl: several Vuxas have the serial number 'VX0009'; choose one by its "
                      "port: 1-1, 1-2\n");
        }
    }
}

// libusb: refused with the designed message while the driver holds the
// camera; with the driver unbound, the simulated camera's answers, and no
// kernel warning about an unclaimed interface.
TEST(RealDriver, LibusbBesideAndWithoutTheDriver) {
    sim::json state = sim::default_state();
    WiredCamera cam(state);
    std::map<std::string, std::string> libusb{{"VUXA_BACKEND", "libusb"}};
    Result bound = cam.vuxactl({}, libusb);
    EXPECT_EQ(bound.err,
              "vuxactl: the kernel's video driver owns the camera's interface; reach it through "
              "V4L2 (unset VUXA_BACKEND)\n");
    EXPECT_EQ(bound.status, 1);

    std::ofstream("/sys/bus/usb/drivers/uvcvideo/unbind") << "1-1:1.0" << std::flush;
    ASSERT_TRUE(cam.node().empty()) << "the driver still holds the camera";
    for (Command args : {Command{}, Command{"--json"}, Command{"set", "wb", "5000"},
                         Command{"set", "zoom", "99999"}, Command{"get", "zoom"},
                         Command{"set", "lens", "300"}, Command{"reset", "lens"}}) {
        Result real = cam.vuxactl(args, libusb), expected = simulated(state, args);
        EXPECT_EQ(real.out, expected.out) << describe(args, real);
        EXPECT_EQ(real.err, expected.err) << describe(args, real);
        EXPECT_EQ(real.status, expected.status) << describe(args, real);
        state = cam.sim().state();
    }
    std::string log = kernel_log();
    size_t warning = log.find("did not claim interface");
    EXPECT_EQ(warning, std::string::npos)
        << log.substr(warning == std::string::npos ? 0 : warning, 120);
}

// Through libusb (the driver unbound) the watch listens on the camera's
// status endpoint and hears its automatic modes move; a camera without one
// cannot be watched that way, and says so.
TEST(RealDriver, LibusbWatchListensOnTheStatusEndpoint) {
    for (bool moving : {false, true}) {
        sim::json state = sim::default_state();
        if (moving) state["auto_moves_ms"] = 200;
        WiredCamera cam(state);
        std::ofstream("/sys/bus/usb/drivers/uvcvideo/unbind") << "1-1:1.0" << std::flush;
        Result r = watchForAWhile("libusb");
        std::istringstream out(r.out);
        std::set<int> exposure;
        std::string last;
        for (std::string line; std::getline(out, line); last = line)
            if (line.rfind("{\"name\": \"exposure\"", 0) == 0)
                exposure.insert(sim::json::parse(line)["value"].get<int>());
        if (!moving) {
            EXPECT_EQ(r.err,
                      "vuxactl: the libusb backend cannot watch the camera's controls; use the "
                      "v4l2 backend\n");
            EXPECT_EQ(last, "status 1");
            continue;
        }
        EXPECT_EQ(last, "status 0") << r.out << r.err;
        // The first of them is the full state's.
        EXPECT_GE(exposure.size(), 5u) << r.out;
    }
}

// A camera pulled out during a listing or a write ends the run at once
// with one line, however the driver words it.
TEST(RealDriver, UnpluggedDuringARequest) {
    const std::pair<sim::json, Command> cases[] = {
        {refusal(5, 0x03, "GET_CUR", {{"as", "unplug"}}), Command{}},
        {refusal(5, 0x03, "GET_CUR", {{"as", "unplug"}}), Command{"--json"}},
        {refusal(1, 0x0B, "SET_CUR", {{"as", "unplug"}}), Command{"set", "zoom", "200"}},
    };
    for (const auto& [rule, args] : cases) {
        sim::json state = sim::default_state();
        state["refuse"].push_back(rule);
        WiredCamera cam(state);
        Result r = cam.vuxactl(args);
        EXPECT_EQ(r.err, "vuxactl: camera disconnected\n") << describe(args, r);
        EXPECT_EQ(r.out, "") << describe(args, r);
        EXPECT_EQ(r.status, 1);
    }
}

// A camera that stops answering ends the run at the driver's own time-out.
TEST(RealDriver, ACameraThatStopsAnswering) {
    WiredCamera cam(sim::default_state());
    cam.sim().edit([](sim::json& s) { s["delay_ms"] = 3000; });
    Result r = cam.vuxactl({"get", "zoom"});
    EXPECT_EQ(r.err, "vuxactl: camera did not answer in time (reading zoom)\n");
    EXPECT_EQ(r.status, 1);
}

// What the driver caches: ranges and, for controls the camera does not mark
// auto-update, the current value. The controls an automatic mode moves are
// marked, so a listing shows what the camera's automatics did.
TEST(RealDriver, ValuesTheCameraMovesByItselfAreReadAfresh) {
    WiredCamera cam(sim::default_state());
    ASSERT_EQ(cam.vuxactl({"get", "exposure"}).out, "156\n");
    ASSERT_EQ(cam.vuxactl({"get", "contrast"}).out, "50\n");
    cam.sim().edit([](sim::json& s) {
        control(s, 1, 0x04)["cur"] = 400;  // auto exposure moved the exposure time
        control(s, 5, 0x03)["cur"] = 70;   // a value no automatic mode moves
    });
    EXPECT_EQ(cam.vuxactl({"get", "exposure"}).out, "400\n");
    EXPECT_EQ(cam.vuxactl({"get", "contrast"}).out, "50\n") << "the driver's cache";
}

// An answer shorter than the control: the driver logs it (6.12 once a
// boot) and reads the bytes it got. In place of the bytes the camera did not
// send, 6.12 reads zeros; 6.1 keeps those of the last whole answer, zeros
// only before the first.
TEST(RealDriver, AShortAnswerIsReadByTheDriver) {
    sim::json state = sim::default_state();
    control(state, 1, 0x06)["cur"] = 0x0305;
    sim::json shortAnswer = refusal(1, 0x06, "GET_CUR", {{"as", "short"}});
    state["refuse"].push_back(shortAnswer);
    WiredCamera cam(state);
    Result r = cam.vuxactl({"get", "focus"});
    EXPECT_EQ(r.out, "5\n") << r.err;
    EXPECT_NE(kernel_log().find("control 6 on unit 1"), std::string::npos)
        << "the driver said nothing of the short answer";

    // A whole answer, then the camera at 261 (0x0105) sends its first byte only.
    cam.sim().edit([](sim::json& s) { s["refuse"] = sim::json::array(); });
    ASSERT_EQ(cam.vuxactl({"get", "focus"}).out, "773\n");
    cam.sim().edit([&](sim::json& s) {
        control(s, 1, 0x06)["cur"] = 0x0105;
        s["refuse"].push_back(shortAnswer);
    });
    r = cam.vuxactl({"get", "focus"});
    EXPECT_EQ(r.out, kernel_version() >= 612 ? "5\n" : "773\n") << kernel_version() << r.err;
}

// Frames flow through the preview's own source while vuxactl writes.
TEST(RealDriver, FramesFlowWhileControlsAreWritten) {
    WiredCamera cam(sim::default_state());
    std::string node = cam.node();
    ASSERT_FALSE(node.empty());
    std::string program = "/usr/bin/gst-launch-1.0";
    std::string device = "device=" + node;
    std::vector<std::string> args = {program,          "-q", "v4l2src", device,
                                     "num-buffers=60", "!",  "fakesink"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int started = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    ASSERT_EQ(started, 0);
    for (int zoom = 110; zoom <= 200; zoom += 10) {
        Result r = cam.vuxactl({"set", "zoom", std::to_string(zoom)});
        EXPECT_EQ(r.out, "zoom = " + std::to_string(zoom) + "\n") << r.err;
    }
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "gst-launch: " << status;
}
