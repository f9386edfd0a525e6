// What the preview's capture process and the window say to each other, over
// a datagram socket the window hands it as descriptor 3. Frames travel in
// shared memory: the capture sends the pool once (its descriptor attached)
// and then which slot holds each frame; the window gives each slot back
// once it no longer shows the frame, and says how large it shows them.
#pragma once

#include <cstdint>

namespace capture {

constexpr int WIRE_FD = 3;

enum class Kind : uint32_t {
    playing = 1,  // slot: the index of the source that plays
    cannotStart,  // busy: another program holds the device
    failed,       // the running picture failed; busy as above
    pool,         // a new pool of `slot` slots of `bytes` each; descriptor attached
    frame,        // slot, width, height, stride of the pool `generation`
    release,      // window to capture: the slot is free again
    shownWithin,  // window to capture: frames are shown within width x height
                  // device pixels (0 x 0: at their own size)
};

struct Message {
    Kind kind{};
    int32_t slot = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    uint32_t generation = 0;
    uint64_t bytes = 0;
    int32_t busy = 0;
};

}  // namespace capture
