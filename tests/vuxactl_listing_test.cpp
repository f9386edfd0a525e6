// Both listings of the built vuxactl against the simulated camera.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "sim_camera.h"

using testing_support::Result;
using testing_support::SimCamera;

namespace {

// Golden outputs, checked byte for byte.
const std::string DEFAULT_TABLE = testing_support::read_file(GOLDEN_DIR "/default-table.txt");
const std::string DEFAULT_JSON = testing_support::read_file(GOLDEN_DIR "/default-listing.json");

// A bare run and list take the same path to the table, and words after list are not looked at, so
// both runs must give the same bytes.
TEST(Listing, TableOfTheDefaultCamera) {
    SimCamera cam;
    for (auto args : {std::vector<std::string>{}, std::vector<std::string>{"list", "ignored"}}) {
        Result r = cam.vuxactl(args);
        // An empty golden would match a run that printed nothing, so it is ruled out before the
        // comparison.
        ASSERT_FALSE(DEFAULT_TABLE.empty());
        EXPECT_EQ(r.out, DEFAULT_TABLE);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

// The comparison is on raw text because parsing would hide changes in key order, spacing and line
// breaks.
TEST(Listing, JsonLayoutOfTheDefaultCamera) {
    SimCamera cam;
    Result r = cam.vuxactl({"--json", "ignored"});
    ASSERT_FALSE(DEFAULT_JSON.empty());
    EXPECT_EQ(r.out, DEFAULT_JSON);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(Listing, JsonParsesWithEveryKindAndItsBounds) {
    SimCamera cam;
    // The halves differ in sign and size, so swapping them or reading one as unsigned would show
    // up below.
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
    // Bounds and defaults that cannot be read become null instead of losing their keys, so all
    // sixteen members carry the same five.
    for (auto& [name, member] : j.items()) {
        std::vector<std::string> keys;
        for (auto& [key, _] : member.items()) keys.push_back(key);
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, (std::vector<std::string>{"default", "locked", "max", "min", "value"}))
            << name;
    }
}

// Takes away the first and the last row, where a comma written with the wrong member would break
// the object.
TEST(Listing, UnreadableRowsAreLeftOutWithoutBreakingTheSeparators) {
    SimCamera cam;
    cam.refuse(1, 0x08, "GET_CUR");  // the first row
    cam.refuse(5, 0x05, "GET_CUR");  // the last row
    Result r = cam.vuxactl({"--json"});
    EXPECT_EQ(r.err, "vuxactl: could not read focus-auto\nvuxactl: could not read powerline\n");
    EXPECT_EQ(r.status, 0);
    // rfind from position 0 is a prefix test: focus opens the object with no comma before it.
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

// A camera that answers no read is no camera with no controls: one line,
// a run-time failure, nothing on standard output, in either listing.
TEST(Listing, EveryReadRefusedIsAFailure) {
    SimCamera cam;
    cam.refuse("*", "*", "GET_CUR");
    for (std::vector<std::string> args : {std::vector<std::string>{"--json"}, {}, {"list"}}) {
        Result r = cam.vuxactl(args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "vuxactl: could not read any control\n");
        EXPECT_EQ(r.status, 1);
    }
    // One control that answers is a listing, with a line for each that did not.
    cam.edit([](auto& s) { s["refuse"][0]["selector"] = 0x02; });
    Result partial = cam.vuxactl({"--json"});
    EXPECT_EQ(partial.status, 0);
    // Selector 0x02 is used by exposure-mode in unit 1, lens in unit 10 and brightness in unit 5,
    // and the refusal matches any unit, so 16 - 3 = 13 rows are left.
    EXPECT_EQ(nlohmann::json::parse(partial.out).size(), 13u) << partial.out;
    EXPECT_EQ(partial.err,
              "vuxactl: could not read exposure-mode\nvuxactl: could not read lens\n"
              "vuxactl: could not read brightness\n");
}

TEST(Listing, RefusedBoundsShowThePlaceholder) {
    SimCamera cam;
    cam.refuse(1, 0x0B, "GET_MIN");
    cam.refuse(1, 0x0B, "GET_DEF");
    std::string table = cam.vuxactl({}).out;
    // Each dash stands for one refused read; the maximum still shows, as the bounds are read
    // apart.
    EXPECT_NE(table.find("zoom           100             -               400             -         "
                         " digital zoom"),
              std::string::npos)
        << table;
    nlohmann::json j = nlohmann::json::parse(cam.vuxactl({"--json"}).out);
    EXPECT_TRUE(j["zoom"]["min"].is_null());
    EXPECT_EQ(j["zoom"]["max"], 400);
    EXPECT_TRUE(j["zoom"]["default"].is_null());
}

// Each of the 13 numeric and pair rows takes four reads (current, minimum, maximum, default), the
// 3 switch and mode rows take two, and the 4 lockable rows one more for their gate: 52 + 6 + 4 =
// 62.
TEST(Listing, OneListingMakesSixtyTwoRequests) {
    SimCamera cam;
    cam.clear_trace();
    cam.vuxactl({"--json"});
    EXPECT_EQ(cam.trace().size(), 62u);
}

}  // namespace
