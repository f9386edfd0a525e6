// The simulated camera's USB descriptors, as the Vuxa sends them on the
// wire: a video function of two interfaces (control, then streaming). The
// control interface holds the camera terminal (unit 1), the processing unit
// (unit 5) and the power-zoom extension unit (unit 10), whose control
// bitmaps declare exactly the camera's sixteen controls; the streaming
// interface offers one uncompressed format on a bulk endpoint, so that a
// driver makes a video node whose frames can flow. Shared by the camera on
// the USB wire and by the camera emulated at the kernel's interfaces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim_state.h"

namespace sim {

// The picture the streaming interface offers: YUY2, 160 by 120, 30 frames a
// second; small, so that frames flow even through an emulated machine.
constexpr int FRAME_WIDTH = 160;
constexpr int FRAME_HEIGHT = 120;
constexpr uint32_t FRAME_BYTES = FRAME_WIDTH * FRAME_HEIGHT * 2;
constexpr uint32_t FRAME_INTERVAL = 333333;  // in 100 ns
constexpr uint8_t STREAMING_ENDPOINT = 0x81;
// The control interface's status endpoint, on a camera whose automatic modes
// move their values ("auto_moves_ms"): interrupt, 16 bytes, every 8 frames.
constexpr uint8_t STATUS_ENDPOINT = 0x83;
constexpr uint16_t STATUS_PACKET = 16;
constexpr uint16_t BULK_PACKET = 512;

// String descriptor indices.
enum : uint8_t {
    STRING_MANUFACTURER = 1,
    STRING_PRODUCT = 2,
    STRING_SERIAL = 3,
    STRING_CONTROL = 4
};

// What the descriptors say of one camera of a state file.
struct DeviceFacts {
    uint16_t vendor = 0;
    uint8_t klass = 14, subclass = 1;
    uint8_t control_interface = 0;  // the streaming interface is the next one
    std::string name;               // the control interface's name
    std::string serial;             // empty: the device names no serial number
    uint16_t uvc_version = 0x0150;  // bcdUVC
    bool status_endpoint = false;   // the control interface has one
};

// The facts of the camera at `index` (its first interface), or of an
// explicit interface description.
DeviceFacts device_facts(const json& camera);

// bcdUVC for a state file's "uvc_version" ("1.0", "1.1" or "1.5"; 1.5, the
// Vuxa's, when absent). 0 for any other text.
uint16_t uvc_version(const json& camera);

std::vector<uint8_t> device_descriptor(const DeviceFacts& facts);
std::vector<uint8_t> configuration_descriptor(const DeviceFacts& facts);
// A string descriptor (index 0: the language list); empty when there is
// no such string.
std::vector<uint8_t> string_descriptor(const DeviceFacts& facts, uint8_t index);

// The length of the streaming probe and commit controls for a UVC version.
size_t probe_length(uint16_t uvc_version);

}  // namespace sim
