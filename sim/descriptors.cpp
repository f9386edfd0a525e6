/*
 * Turns one camera of a state file into the byte strings a USB host reads while it enumerates the
 * device. device_facts boils the camera's JSON down to a DeviceFacts, and the device,
 * configuration and string builders work from that alone, with no state kept between calls. Length
 * fields stand before the bytes they count, so configuration_descriptor builds the units before
 * their header and the whole body before the leading nine bytes. The string indices it and
 * device_descriptor write are answered by string_descriptor.
 */
#include "descriptors.h"

namespace sim {

namespace {

// USB sends numbers low byte first. Bits above the sixteenth are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8 & 0xFF));
}

// The low half goes first, so FRAME_INTERVAL, 333333 or 0x00051615, is sent as 15 16 05 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// `more` has to be a different vector from `out`: inserting a vector's own range into itself is
// undefined.
void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// Each bit of a unit's control bitmap stands for one of its controls, in
// the order USB Video Class defines for that kind of unit (not the
// selectors' order); these are the Vuxa's.
constexpr uint8_t TERMINAL_CONTROLS[] = {
    0xAA,  // D1 AE mode, D3 exposure time, D5 focus, D7 iris
    0x0A,  // D9 zoom, D11 pan/tilt
    0x02,  // D17 focus auto
};
constexpr uint8_t PROCESSING_CONTROLS[] = {
    0x5B,  // D0 brightness, D1 contrast, D3 saturation, D4 sharpness, D6 WB temperature
    0x16,  // D9 gain, D10 power line frequency, D12 WB temperature auto
    0x00,
};

// The units in signal order: terminal 1 feeds unit 5, which feeds unit 10, which feeds terminal 2.
// A unit names its source by id, so a changed id must change in the next unit too.
std::vector<uint8_t> control_units(uint16_t uvc) {
    std::vector<uint8_t> out = {18,
                                0x24,
                                0x02,
                                1,
                                0x01,
                                0x02,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                3,
                                TERMINAL_CONTROLS[0],
                                TERMINAL_CONTROLS[1],
                                TERMINAL_CONTROLS[2]};
    // The processing unit grew a video-standards byte in 1.1 and a third
    // bitmap byte in 1.5.
    uint8_t bitmap = uvc >= 0x0150 ? 3 : 2;
    // The length depends on the version, so a 0 holds its place until the unit is whole: 11 bytes
    // for 1.0, 12 for 1.1 with the video-standards byte, 13 for 1.5 with the third bitmap byte.
    std::vector<uint8_t> pu = {0, 0x24, 0x05, 5, 1, 0, 0, bitmap};
    pu.insert(pu.end(), PROCESSING_CONTROLS, PROCESSING_CONTROLS + bitmap);
    pu.push_back(0);                     // iProcessing
    if (uvc >= 0x0110) pu.push_back(0);  // bmVideoStandards
    pu[0] = static_cast<uint8_t>(pu.size());
    append(out, pu);
    // Extension unit 10, the power zoom: one control, selector 2.
    append(out, {26,   0x24, 0x06, 10,   0x56, 0x55, 0x58, 0x41, 0x50, 0x5A, 0x4F, 0x4F, 0x4D,
                 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 1,    1,    5,    1,    0x02, 0});
    // Output terminal 2, the streaming one, fed by the extension unit.
    append(out, {9, 0x24, 0x03, 2, 0x01, 0x01, 0, 10, 0});
    return out;
}

std::vector<uint8_t> streaming_interface(uint8_t number) {
    std::vector<uint8_t> format = {27,   0x24, 0x04, 1,    1,    'Y',  'U',  'Y',  '2',
                                   0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00,
                                   0x38, 0x9B, 0x71, 16,   1,    0,    0,    0,    0};
    std::vector<uint8_t> frame = {30, 0x24, 0x05, 1, 0};
    put16(frame, FRAME_WIDTH);
    put16(frame, FRAME_HEIGHT);
    // Bits a second, written as both minimum and maximum because a single frame interval is
    // offered: 38400 * 8 * 30 = 9216000.
    uint32_t rate = FRAME_BYTES * 8 * 30;
    put32(frame, rate);
    put32(frame, rate);
    put32(frame, FRAME_BYTES);
    put32(frame, FRAME_INTERVAL);
    frame.push_back(1);
    put32(frame, FRAME_INTERVAL);
    std::vector<uint8_t> header = {14, 0x24, 0x01, 1, 0, 0, STREAMING_ENDPOINT,
                                   0,  2,    0,    0, 0, 1, 0};
    // This total covers the class-specific header, format and frame, but not the interface or
    // endpoint descriptors: 14 + 27 + 30 = 71, so header[4] becomes 71 and header[5] 0.
    uint32_t total = static_cast<uint32_t>(header.size() + format.size() + frame.size());
    header[4] = static_cast<uint8_t>(total & 0xFF);
    header[5] = static_cast<uint8_t>(total >> 8);
    std::vector<uint8_t> out = {9, 4, number, 0, 1, 14, 2, 0, 0};
    append(out, header);
    append(out, format);
    append(out, frame);
    std::vector<uint8_t> endpoint = {7, 5, STREAMING_ENDPOINT, 0x02};
    put16(endpoint, BULK_PACKET);
    endpoint.push_back(0);
    append(out, endpoint);
    return out;
}

}  // namespace

uint16_t uvc_version(const json& camera) {
    // An unknown text gives 0, which control_units and probe_length lay out like 1.0, since it is
    // below 0x0110.
    std::string text = camera.value("uvc_version", "1.5");
    if (text == "1.0") return 0x0100;
    if (text == "1.1") return 0x0110;
    if (text == "1.5") return 0x0150;
    return 0;
}

DeviceFacts device_facts(const json& camera) {
    DeviceFacts facts;
    // The camera must have at least one interface: indexing a const JSON value does not create
    // what is missing.
    const json& it = camera["interfaces"][0];
    facts.vendor = it["vendor"].get<uint16_t>();
    facts.klass = it["class"].get<uint8_t>();
    facts.subclass = it["subclass"].get<uint8_t>();
    facts.control_interface = it["number"].get<uint8_t>();
    facts.name = it["name"].get<std::string>();
    facts.serial = camera.value("serial", "");
    facts.uvc_version = uvc_version(camera);
    facts.status_endpoint = move_period(camera) > 0;
    return facts;
}

std::vector<uint8_t> device_descriptor(const DeviceFacts& facts) {
    // Class 0xEF, 0x02, 0x01 tells the host to expect interface associations, which is how the
    // configuration ties control and streaming into one function.
    std::vector<uint8_t> out = {18, 1, 0x00, 0x02, 0xEF, 0x02, 0x01, 64};
    put16(out, facts.vendor);
    put16(out, 0x0893);
    put16(out, 0x0100);
    out.push_back(STRING_MANUFACTURER);
    out.push_back(STRING_PRODUCT);
    // Index 0 means no string, in step with string_descriptor, which returns nothing for an empty
    // serial.
    out.push_back(facts.serial.empty() ? 0 : STRING_SERIAL);
    out.push_back(1);
    return out;
}

std::vector<uint8_t> configuration_descriptor(const DeviceFacts& facts) {
    const uint8_t vc = facts.control_interface;
    // The association below covers two consecutive interfaces from vc on, so streaming has to take
    // the next number.
    const auto vs = static_cast<uint8_t>(vc + 1);
    std::vector<uint8_t> units = control_units(facts.uvc_version);
    std::vector<uint8_t> header = {13, 0x24, 0x01};
    put16(header, facts.uvc_version);
    // The header counts its own 13 bytes: for 1.5 the units are 18 + 13 + 26 + 9 = 66 bytes, so
    // this is 79.
    put16(header, static_cast<uint32_t>(13 + units.size()));
    put32(header, 48000000);
    header.push_back(1);
    header.push_back(vs);
    std::vector<uint8_t> body = {8,
                                 0x0B,
                                 vc,
                                 2,
                                 facts.klass,
                                 3,
                                 0,
                                 STRING_CONTROL,
                                 9,
                                 4,
                                 vc,
                                 0,
                                 static_cast<uint8_t>(facts.status_endpoint ? 1 : 0),
                                 facts.klass,
                                 facts.subclass,
                                 0,
                                 STRING_CONTROL};
    append(body, header);
    append(body, units);
    // An endpoint belongs to the interface descriptor before it, so this goes in ahead of the
    // streaming interface, and the endpoint count written above has to agree with this branch.
    if (facts.status_endpoint) {
        std::vector<uint8_t> endpoint = {7, 5, STATUS_ENDPOINT, 0x03};
        put16(endpoint, STATUS_PACKET);
        endpoint.push_back(8);  // bInterval
        append(body, endpoint);
        std::vector<uint8_t> interrupt = {5, 0x25, 0x03};  // CS_ENDPOINT, EP_INTERRUPT
        put16(interrupt, STATUS_PACKET);
        append(body, interrupt);
    }
    append(body, streaming_interface(vs));
    std::vector<uint8_t> out = {9, 2};
    // The total includes these nine bytes: for 1.5 without a status endpoint 9 + 183 = 192, and 12
    // more with one.
    put16(out, static_cast<uint32_t>(9 + body.size()));
    append(out, {2, 1, 0, 0x80, 250});
    append(out, body);
    return out;
}

std::vector<uint8_t> string_descriptor(const DeviceFacts& facts, uint8_t index) {
    std::string text;
    switch (index) {
        case 0:
            return {4, 3, 0x09, 0x04};  // English (United States)
        case STRING_MANUFACTURER:
            text = "Pellworth";
            break;
        case STRING_PRODUCT:
            text = "Vuxa";
            break;
        case STRING_SERIAL:
            if (facts.serial.empty()) return {};
            text = facts.serial;
            break;
        case STRING_CONTROL:
            text = facts.name;
            break;
        default:
            return {};
    }
    // UTF-8 to UTF-16LE; a serial number may hold anything, broken bytes
    // pass as they are, as a cheap camera's would.
    std::vector<uint8_t> out = {0, 3};
    // Stops at 254 bytes, the largest even length that fits the one-byte length field: two header
    // bytes and 126 UTF-16 units.
    for (size_t i = 0; i < text.size() && out.size() < 254;) {
        auto lead = static_cast<unsigned char>(text[i]);
        uint32_t code = lead;
        size_t length = 1;
        // C3 A9 becomes 0x03 << 6 | 0x29 = 0xE9. A sequence cut short by the end of the text, or a
        // four-byte lead, keeps length 1, so that byte becomes a unit of its own and the loop
        // still advances.
        if ((lead & 0xE0) == 0xC0 && i + 1 < text.size()) {
            code = (lead & 0x1F) << 6 | (text[i + 1] & 0x3F);
            length = 2;
        } else if ((lead & 0xF0) == 0xE0 && i + 2 < text.size()) {
            code = (lead & 0x0F) << 12 | (text[i + 1] & 0x3F) << 6 | (text[i + 2] & 0x3F);
            length = 3;
        }
        put16(out, code & 0xFFFF);
        i += length;
    }
    out[0] = static_cast<uint8_t>(out.size());
    return out;
}

size_t probe_length(uint16_t uvc_version) {
    return uvc_version < 0x0110 ? 26 : uvc_version < 0x0150 ? 34 : 48;
}

}  // namespace sim
