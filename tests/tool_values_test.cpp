// The tool's wire forms and text forms, without a camera.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "vuxactl.h"

namespace {

// One row is one control, its bytes with the low byte first, and the numbers expected; a control
// with a single value expects 0 in v1.
struct DecodeCase {
    const char* control;
    std::vector<uint8_t> bytes;
    int64_t v0, v1;
};

TEST(ToolValues, DecodesBytesByKindSizeAndSign) {
    // Low byte first, F6 FF is 0xFFF6: 65526 unsigned, and 65526 - 65536 = -10 as a signed 16-bit
    // value. A pair takes four bytes for each half, so 10 0E 00 00 is 0x0E10 = 3600.
    const DecodeCase cases[] = {
        {"brightness", {0xF6, 0xFF}, -10, 0},  // signed 16-bit
        {"contrast", {0xF6, 0xFF}, 65526, 0},  // same bytes, unsigned
        {"exposure", {0xFF, 0xFF, 0xFF, 0xFF}, 4294967295, 0},
        {"pantilt", {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}, -65536, 65536},
        {"pantilt", {0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x0E, 0x00, 0x00}, -1, 3600},
        {"focus-auto", {0x02}, 2, 0},
        {"exposure-mode", {0x08, 0xFF}, 8, 0},  // bytes past the size are ignored
        {"focus", {0x2C, 0x01, 0xAA, 0xAA}, 300, 0},
    };
    for (const DecodeCase& c : cases) {
        // A row may give fewer than eight bytes, and the rest stay 0. More than eight would run
        // past data.
        uint8_t data[8] = {0};
        memcpy(data, c.bytes.data(), c.bytes.size());
        int64_t vals[2] = {0, 0};
        decode_vals(find(c.control), data, vals);
        EXPECT_EQ(vals[0], c.v0) << c.control;
        EXPECT_EQ(vals[1], c.v1) << c.control;
    }
}

struct EncodeCase {
    const char* control;
    int64_t v0, v1;
    std::vector<uint8_t> bytes;  // all eight
};

// Bytes above a control's size are dropped without an error: 0x12345 for the 16-bit focus leaves
// 0x2345, written as 45 23, and 0x100000001 in one half of a pair leaves 1.
TEST(ToolValues, EncodesTwosComplementTruncatedToTheSize) {
    const EncodeCase cases[] = {
        {"brightness", -10, 0, {0xF6, 0xFF, 0, 0, 0, 0, 0, 0}},
        {"exposure", 4294967295, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
        {"focus", 0x12345, 0, {0x45, 0x23, 0, 0, 0, 0, 0, 0}},
        {"focus-auto", 1, 0, {0x01, 0, 0, 0, 0, 0, 0, 0}},
        {"pantilt", -65536, 65536, {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
        {"pantilt", 0x1'0000'0001, -1, {0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const EncodeCase& c : cases) {
        uint8_t data[8];
        // The buffer starts as 0xAB so that an unwritten byte shows: the rows expect zeros up to
        // the eighth byte, which encode_vals must therefore write itself.
        memset(data, 0xAB, sizeof data);
        int64_t vals[2] = {c.v0, c.v1};
        encode_vals(find(c.control), vals, data);
        EXPECT_EQ(std::vector<uint8_t>(data, data + 8), c.bytes) << c.control;
    }
}

// The halves of a pair are held to their own limits: 99999 becomes 36000 while -99999 becomes
// -3600. Switches and modes pass through, so 7 stays 7 although the maximum given is 1.
TEST(ToolValues, ClampsNumericAndPairElementwiseMinimumFirst) {
    struct Case {
        const char* control;
        int64_t in0, in1, min0, min1, max0, max1, out0, out1;
    } cases[] = {
        {"focus", 99999, 0, 0, 0, 1023, 0, 1023, 0},
        {"focus", -5, 0, 0, 0, 1023, 0, 0, 0},
        {"focus", 500, 0, 0, 0, 1023, 0, 500, 0},
        {"focus", 500, 0, 800, 0, 100, 0, 800, 0},  // min above max: min wins
        {"pantilt", 99999, -99999, -36000, -3600, 36000, 3600, 36000, -3600},
        {"focus-auto", 7, 0, 0, 0, 1, 0, 7, 0},  // never clamped
        {"exposure-mode", 3, 0, 1, 0, 2, 0, 3, 0},
    };
    for (const Case& c : cases) {
        int64_t vals[2] = {c.in0, c.in1}, min[2] = {c.min0, c.min1}, max[2] = {c.max0, c.max1};
        clamp_vals(find(c.control), vals, min, max);
        EXPECT_EQ(vals[0], c.out0) << c.control << " " << c.in0;
        EXPECT_EQ(vals[1], c.out1) << c.control << " " << c.in1;
    }
}

// A switch counts as on for a value of 2 too, and a mode without a name gives unknown. INT64_MIN
// takes 20 characters, so the last pair needs 41 in the table form and 44 as JSON, plus the
// closing zero, and TEXT_SIZE has to hold that.
TEST(ToolValues, RendersTableAndJsonForms) {
    struct Case {
        const char* control;
        int64_t v0, v1;
        const char* table;
        const char* json;
    } cases[] = {
        {"focus", 300, 0, "300", "300"},
        {"brightness", -10, 0, "-10", "-10"},
        {"exposure", 4294967295, 0, "4294967295", "4294967295"},
        {"focus-auto", 0, 0, "off", "false"},
        {"focus-auto", 2, 0, "on", "true"},
        {"exposure-mode", 1, 0, "manual", "\"manual\""},
        {"exposure-mode", 8, 0, "aperture", "\"aperture\""},
        {"exposure-mode", 3, 0, "unknown", "\"unknown\""},
        {"pantilt", -3600, 7200, "-3600 7200", "[-3600, 7200]"},
        {"pantilt", INT64_MIN, INT64_MIN, "-9223372036854775808 -9223372036854775808",
         "[-9223372036854775808, -9223372036854775808]"},
    };
    for (const Case& c : cases) {
        int64_t vals[2] = {c.v0, c.v1};
        char text[TEXT_SIZE];
        fmt(find(c.control), vals, text, 0);
        EXPECT_STREQ(text, c.table) << c.control;
        fmt(find(c.control), vals, text, 1);
        EXPECT_STREQ(text, c.json) << c.control;
    }
}

// Words must match in lower case and in full. Numbers may have leading blanks and a sign but
// nothing after the digits, so 0x10 fails at the x. Digits beyond 64 bits are accepted and stop at
// the nearest limit.
TEST(ToolValues, ParsesValuesByKind) {
    struct Case {
        const char* control;
        const char* text;
        bool ok;
        int64_t value;
    } cases[] = {
        {"focus-auto", "on", true, 1},
        {"focus-auto", "true", true, 1},
        {"focus-auto", "1", true, 1},
        {"focus-auto", "off", true, 0},
        {"focus-auto", "false", true, 0},
        {"focus-auto", "0", true, 0},
        {"focus-auto", "ON", false, 0},
        {"focus-auto", "2", false, 0},
        {"focus-auto", "", false, 0},
        {"exposure-mode", "manual", true, 1},
        {"exposure-mode", "auto", true, 2},
        {"exposure-mode", "shutter", true, 4},
        {"exposure-mode", "aperture", true, 8},
        {"exposure-mode", "Manual", false, 0},
        {"exposure-mode", "1", false, 0},
        {"focus", "42", true, 42},
        {"focus", "  -7", true, -7},
        {"focus", "+7", true, 7},
        {"focus", "12ab", false, 0},
        {"focus", "", false, 0},
        {"focus", " ", false, 0},
        {"focus", "-", false, 0},
        {"focus", "7 ", false, 0},
        {"focus", "0x10", false, 0},
        {"focus", "1.5", false, 0},
        {"focus", "99999999999999999999", true, INT64_MAX},
        {"pantilt", "-99999999999999999999", true, INT64_MIN},
    };
    for (const Case& c : cases) {
        int64_t value = 0;
        EXPECT_EQ(parse_value(find(c.control), c.text, &value), c.ok)
            << c.control << " '" << c.text << "'";
        // A refused text makes no promise about value, so it is compared only after a success.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.control << " '" << c.text << "'";
        }
    }
}

}  // namespace
