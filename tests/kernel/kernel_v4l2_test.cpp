// One backend's own ways against the camera emulated at the kernel's
// interfaces: what the V4L2 driver rounds and leaves alone, who may open the
// node, the libusb backend beside another driver, and v4l2-ctl seeing what
// vuxactl wrote.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "kernel_support.h"

using namespace kernel_support;

namespace {

// The node checked at discovery is the node written to: when /dev/video0
// passes to another camera after it was first closed, nothing reaches that one.
TEST(V4l2, NodeNumberTakenOverAfterDiscoveryGetsNothing) {
    SimCamera cam;
    twoCameras(cam);
    Result set =
        beside(cam, {"--usbfs-busy", "--node-taken"},
               {testing_support::vuxactl_path(), "--camera", "VX0009", "set", "zoom", "250"});
    EXPECT_EQ(set.out, "zoom = 250\n") << set.err;
    EXPECT_EQ(zoomOf(cam, 0), 250);
    EXPECT_EQ(zoomOf(cam, 1), 300);
}

// What the kernel's driver does that the camera alone does not.
TEST(V4l2, DriverRoundsToTheStepAndTheStatusIsTheErrno) {
    SimCamera cam;
    EXPECT_EQ(vuxactl(cam, Way::v4l2, {"set", "iris", "285"}).out, "iris = 290\n");
    cam.refuse(1, 0x0B, "SET_CUR");
    Result refused = vuxactl(cam, Way::v4l2, {"set", "zoom", "200"});
    EXPECT_EQ(refused.err, "vuxactl: camera rejected zoom (0xffffffe0)\n");  // EPIPE: no reason
    EXPECT_EQ(refused.status, 1);
    // The driver fails a control's whole range when one part of it fails.
    cam.refuse(1, 0x0B, "GET_MAX");
    Result listing = vuxactl(cam, Way::v4l2, {"--json"});
    EXPECT_NE(
        listing.out.find(R"("zoom": {"value": 100, "min": null, "max": null, "default": null)"),
        std::string::npos)
        << listing.out;
}

// Beside each capture node the driver makes a metadata node; discovery
// never needs to open it, and a camera is listed once, by its capture node.
TEST(V4l2, TheMetadataNodeIsLeftAlone) {
    SimCamera cam;
    Result listed = beside(cam, {"--usbfs-busy"}, {testing_support::vuxactl_path(), "cameras"});
    EXPECT_EQ(listed.err, "");
    EXPECT_EQ(listed.out,
              "id               name             node                     backend   state\n"
              "1-1              Vuxa Core        /dev/video0              v4l2      ready\n");
    // It is there all the same: another program that asks sees what it is.
    Result info = beside(cam, {}, {"v4l2-ctl", "-d", "/dev/video64", "--info"});
    EXPECT_NE(info.out.find("Metadata Capture"), std::string::npos) << info.out << info.err;
    EXPECT_NE(info.err.find("the metadata node was queried"), std::string::npos);
}

TEST(Libusb, DriverOwningTheInterfaceIsNamed) {
    SimCamera cam;
    Result r = beside(cam, {"--usbfs-busy"}, {testing_support::vuxactl_path()},
                      {{"VUXA_BACKEND", "libusb"}});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "vuxactl: the kernel's video driver owns the camera's interface; reach it "
              "through V4L2 (unset VUXA_BACKEND)\n");
    EXPECT_EQ(r.status, 1);
}

// Access comes from the node's group, as on a real system; a node the user
// may not open is named with the likely reason, and the camera beside it,
// whose node is open to all, does not stand in for it.
TEST(V4l2, NodeAccessFollowsTheVideoGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the command as another user";
    const group* video = getgrnam("video");
    ASSERT_NE(video, nullptr);
    SimCamera cam;
    cam.edit([](sim::json& s) {
        sim::json a = s, b = s;
        a["serial"] = "A0001";
        b["serial"] = "B0002";
        b["controls"][6]["cur"] = 300;
        s = sim::json{{"cameras", sim::json::array({a, b})}};
    });
    chmod(cam.state_path().c_str(), 0666);
    auto as = [&](const std::string& groups, const Command& args) {
        Command command{"setpriv", "--reuid=65534", "--regid=65534", groups,
                        testing_support::vuxactl_path()};
        command.insert(command.end(), args.begin(), args.end());
        return beside(cam, {"--usbfs-busy", "--node-mode", "0660"}, command,
                      // The other user cannot read our suppressions; the
                      // preload's own leaks on a refused open are not ours.
                      {{"LSAN_OPTIONS", "detect_leaks=0"}});
    };
    Result member = as("--groups=" + std::to_string(video->gr_gid), {"get", "zoom"});
    EXPECT_EQ(member.out, "100\n") << member.err;
    // What to do depends on whether this machine has the package's udev rule.
    bool rule = false;
    for (const char* dir :
         {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d"})
        rule = rule || access((std::string(dir) + "/60-vuxa-control.rules").c_str(), F_OK) == 0;
    std::string refused =
        std::string("cannot open /dev/video0: Permission denied ") +
        (rule ? "(the camera is given to whoever is logged in at this machine: log "
                "in there, or join the video group)"
              : "(join the video group and log in again, or install the vuxa-control "
                "package, which gives the camera to whoever is logged in at the "
                "machine)");
    for (const Command& args :
         {Command{"get", "zoom"}, Command{"--camera", "A0001", "get", "zoom"}}) {
        Result outsider = as("--clear-groups", args);
        EXPECT_EQ(outsider.out, "");
        EXPECT_EQ(outsider.err, "vuxactl: " + refused + "\n");
        EXPECT_EQ(outsider.status, 1);
    }
    Result listed = as("--clear-groups", {"cameras", "--json"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(sim::json::parse(listed.out)[0]["error"], refused);
    EXPECT_EQ(as("--clear-groups", {"--camera", "1-2", "get", "zoom"}).out, "300\n");
}

TEST(Backend, UnknownChoiceIsACommandLineFault) {
    Result bogus = run(testing_support::vuxactl_path(), {"get", "zoom"},
                       {{"VUXA_BACKEND", "usb"}, {"VUXA_SIMULATOR", ""}});
    EXPECT_EQ(bogus.err, "vuxactl: VUXA_BACKEND must be v4l2 or libusb, not 'usb'\n");
    EXPECT_EQ(bogus.status, 2);
}

// v4l2-ctl, a client we did not write, and vuxactl see each other's writes.
TEST(V4l2Ctl, SeesWhatVuxactlWroteAndTheOtherWayRound) {
    SimCamera cam;
    auto inside = [&](const Command& command) { return beside(cam, {"--usbfs-busy"}, command); };
    const std::string v = testing_support::vuxactl_path();
    for (const Command& c : std::vector<Command>{{v, "set", "zoom", "200"},
                                                 {v, "set", "focus-auto", "off"},
                                                 {v, "set", "focus", "300"},
                                                 {v, "set", "pantilt", "3600", "-3600"},
                                                 {v, "set", "exposure-mode", "manual"}})
        ASSERT_EQ(inside(c).status, 0) << c[1] << " " << c[2];
    Result seen = inside({"v4l2-ctl", "-d", "/dev/video0",
                          "--get-ctrl=zoom_absolute,focus_automatic_continuous,focus_absolute,"
                          "pan_absolute,tilt_absolute,auto_exposure"});
    EXPECT_EQ(seen.status, 0) << seen.err;
    EXPECT_EQ(seen.out,
              "zoom_absolute: 200\nfocus_automatic_continuous: 0\nfocus_absolute: 300\n"
              "pan_absolute: 3600\ntilt_absolute: -3600\nauto_exposure: 1 (Manual Mode)\n");

    Result set = inside({"v4l2-ctl", "-d", "/dev/video0",
                         "--set-ctrl=zoom_absolute=250,brightness=-10,auto_exposure=3,"
                         "white_balance_automatic=0"});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(inside({v, "get", "zoom"}).out, "250\n");
    EXPECT_EQ(inside({v, "get", "brightness"}).out, "-10\n");
    EXPECT_EQ(inside({v, "get", "exposure-mode"}).out, "aperture\n");
    EXPECT_EQ(inside({v, "get", "wb-auto"}).out, "off\n");

    // A control its automatic mode owns is refused to v4l2-ctl too.
    ASSERT_EQ(inside({v, "set", "focus-auto", "on"}).status, 0);
    Result locked = inside({"v4l2-ctl", "-d", "/dev/video0", "--set-ctrl=focus_absolute=10"});
    EXPECT_NE(locked.err.find("Permission denied"), std::string::npos) << locked.err;
    EXPECT_EQ(inside({v, "get", "focus"}).out, "300\n");
}

}  // namespace
