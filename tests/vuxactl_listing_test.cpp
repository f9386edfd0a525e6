// Both listings of the built vuxactl against the simulated camera.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "sim_camera.h"

using testing_support::Result;
using testing_support::SimCamera;

namespace {

const char DEFAULT_TABLE[] =
    "control        current         min             max             default    notes\n"
    "focus-auto     on              -               -               on         autofocus on/off\n"
    "focus          120             0               1023            120        locked: set "
    "focus-auto to off\n"
    "exposure-mode  aperture        -               -               aperture   manual | auto | "
    "shutter | aperture\n"
    "exposure       156             3               2047            156        locked: set "
    "exposure-mode to manual\n"
    "iris           280             180             1600            280        aperture, f-number "
    "x100\n"
    "lens           240             240             700             240        optical zoom: "
    "power-zoom focal length, mm x10\n"
    "zoom           100             100             400             100        digital zoom, 100 = "
    "1x\n"
    "pantilt        0 0             -36000 -36000   36000 36000     0 0        pan and tilt in "
    "arc-seconds\n"
    "brightness     0               -64             64              0          \n"
    "contrast       50              0               100             50         \n"
    "saturation     50              0               100             50         \n"
    "sharpness      2               0               7               2          \n"
    "gain           0               0               255             0          \n"
    "wb-auto        on              -               -               on         auto white balance "
    "on/off\n"
    "wb             4600            2800            6500            4600       locked: set wb-auto "
    "to off\n"
    "powerline      2               -               -               2          0 off, 1 50Hz, 2 "
    "60Hz, 3 auto\n";

const char DEFAULT_JSON[] =
    "{\n"
    "  \"focus-auto\": {\"value\": true, \"min\": null, \"max\": null, \"default\": true, "
    "\"locked\": false},\n"
    "  \"focus\": {\"value\": 120, \"min\": 0, \"max\": 1023, \"default\": 120, \"locked\": "
    "true},\n"
    "  \"exposure-mode\": {\"value\": \"aperture\", \"min\": null, \"max\": null, \"default\": "
    "\"aperture\", \"locked\": false},\n"
    "  \"exposure\": {\"value\": 156, \"min\": 3, \"max\": 2047, \"default\": 156, \"locked\": "
    "true},\n"
    "  \"iris\": {\"value\": 280, \"min\": 180, \"max\": 1600, \"default\": 280, \"locked\": "
    "false},\n"
    "  \"lens\": {\"value\": 240, \"min\": 240, \"max\": 700, \"default\": 240, \"locked\": "
    "false},\n"
    "  \"zoom\": {\"value\": 100, \"min\": 100, \"max\": 400, \"default\": 100, \"locked\": "
    "false},\n"
    "  \"pantilt\": {\"value\": [0, 0], \"min\": [-36000, -36000], \"max\": [36000, 36000], "
    "\"default\": [0, 0], \"locked\": false},\n"
    "  \"brightness\": {\"value\": 0, \"min\": -64, \"max\": 64, \"default\": 0, \"locked\": "
    "false},\n"
    "  \"contrast\": {\"value\": 50, \"min\": 0, \"max\": 100, \"default\": 50, \"locked\": "
    "false},\n"
    "  \"saturation\": {\"value\": 50, \"min\": 0, \"max\": 100, \"default\": 50, \"locked\": "
    "false},\n"
    "  \"sharpness\": {\"value\": 2, \"min\": 0, \"max\": 7, \"default\": 2, \"locked\": false},\n"
    "  \"gain\": {\"value\": 0, \"min\": 0, \"max\": 255, \"default\": 0, \"locked\": false},\n"
    "  \"wb-auto\": {\"value\": true, \"min\": null, \"max\": null, \"default\": true, \"locked\": "
    "false},\n"
    "  \"wb\": {\"value\": 4600, \"min\": 2800, \"max\": 6500, \"default\": 4600, \"locked\": "
    "true},\n"
    "  \"powerline\": {\"value\": 2, \"min\": null, \"max\": null, \"default\": 2, \"locked\": "
    "false}\n"
    "}\n";

TEST(Listing, TableOfTheDefaultCamera) {
    SimCamera cam;
    for (auto args : {std::vector<std::string>{}, std::vector<std::string>{"list", "ignored"}}) {
        Result r = cam.vuxactl(args);
        EXPECT_EQ(r.out, DEFAULT_TABLE);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

TEST(Listing, JsonLayoutOfTheDefaultCamera) {
    SimCamera cam;
    Result r = cam.vuxactl({"--json", "ignored"});
    EXPECT_EQ(r.out, DEFAULT_JSON);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(Listing, JsonParsesWithEveryKindAndItsBounds) {
    SimCamera cam;
    cam.set_cur(1, 0x0D, {-3600, 7200});
    cam.set_cur(5, 0x0B, 0);  // wb-auto off frees wb
    cam.erase_field(5, 0x0A, "def");
    nlohmann::json j = nlohmann::json::parse(cam.vuxactl({"--json"}).out);
    ASSERT_EQ(j.size(), 16u);
    EXPECT_EQ(j["pantilt"]["value"], nlohmann::json::array({-3600, 7200}));
    EXPECT_EQ(j["pantilt"]["min"], nlohmann::json::array({-36000, -36000}));
    EXPECT_EQ(j["wb-auto"]["value"], false);
    EXPECT_EQ(j["wb"]["locked"], false);
    EXPECT_TRUE(j["wb"]["default"].is_null());
    EXPECT_EQ(j["exposure-mode"]["value"], "aperture");
    EXPECT_TRUE(j["powerline"]["min"].is_null());  // no MIN/MAX on that control
    for (auto& [name, member] : j.items()) {
        std::vector<std::string> keys;
        for (auto& [key, _] : member.items()) keys.push_back(key);
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, (std::vector<std::string>{"default", "locked", "max", "min", "value"}))
            << name;
    }
}

TEST(Listing, UnreadableRowsAreLeftOutWithoutBreakingTheSeparators) {
    SimCamera cam;
    cam.refuse(1, 0x08, "GET_CUR");  // the first row
    cam.refuse(5, 0x05, "GET_CUR");  // the last row
    Result r = cam.vuxactl({"--json"});
    EXPECT_EQ(r.err, "vuxactl: could not read focus-auto\nvuxactl: could not read powerline\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("{\n  \"focus\": ", 0), 0u) << r.out;
    EXPECT_NE(
        r.out.find("\"wb\": {\"value\": 4600, \"min\": 2800, \"max\": 6500, \"default\": 4600, "
                   "\"locked\": true}\n}\n"),
        std::string::npos)
        << r.out;
    nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j.size(), 14u);
    // focus-auto unreadable: its lock on focus counts as off.
    EXPECT_EQ(j["focus"]["locked"], false);

    Result table = cam.vuxactl({});
    EXPECT_EQ(table.out.find("focus-auto"), std::string::npos);
    EXPECT_EQ(table.status, 0);
}

TEST(Listing, EveryReadRefusedGivesAnEmptyObject) {
    SimCamera cam;
    cam.refuse("*", "*", "GET_CUR");
    Result r = cam.vuxactl({"--json"});
    EXPECT_EQ(r.out, "{\n}\n");
    std::string expected;
    for (const char* name : {"focus-auto", "focus", "exposure-mode", "exposure", "iris", "lens",
                             "zoom", "pantilt", "brightness", "contrast", "saturation", "sharpness",
                             "gain", "wb-auto", "wb", "powerline"})
        expected += std::string("vuxactl: could not read ") + name + "\n";
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(cam.vuxactl({}).out.find('\n') + 1, cam.vuxactl({}).out.size());  // header only
}

TEST(Listing, RefusedBoundsShowThePlaceholder) {
    SimCamera cam;
    cam.refuse(1, 0x0B, "GET_MIN");
    cam.refuse(1, 0x0B, "GET_DEF");
    std::string table = cam.vuxactl({}).out;
    EXPECT_NE(table.find("zoom           100             -               400             -         "
                         " digital zoom"),
              std::string::npos)
        << table;
    nlohmann::json j = nlohmann::json::parse(cam.vuxactl({"--json"}).out);
    EXPECT_TRUE(j["zoom"]["min"].is_null());
    EXPECT_EQ(j["zoom"]["max"], 400);
    EXPECT_TRUE(j["zoom"]["default"].is_null());
}

TEST(Listing, OneListingMakesSixtyTwoRequests) {
    SimCamera cam;
    cam.clear_trace();
    cam.vuxactl({"--json"});
    EXPECT_EQ(cam.trace().size(), 62u);
}

}  // namespace
