// The simulated camera's picture: a synthetic scene, rendered as the lens,
// framing and image controls in the state file say.
#pragma once

#include <cstdint>
#include <vector>

namespace sim {

struct Look {
    int zoom = 100;  // digital zoom, 100 = 1x
    int lens = 240;  // focal length, mm x10
    int pan = 0;     // arc-seconds
    int tilt = 0;
    int brightness = 0;  // -64..64
    int contrast = 50;   // 0..100
    int saturation = 50;
    bool wbAuto = true;
    int kelvin = 4600;
    bool focusAuto = true;
    int focus = 120;
};

constexpr int FRAME_WIDTH = 1280;
constexpr int FRAME_HEIGHT = 720;
// The focus position at which the scene is sharp while autofocus is off.
constexpr int IN_FOCUS = 300;

class Scene {
  public:
    Scene();
    // Renders frame `n` as BGRx into `out` (FRAME_WIDTH * FRAME_HEIGHT * 4 bytes).
    void render(const Look& look, uint64_t n, uint8_t* out);

  private:
    std::vector<uint8_t> backdrop_;  // BGRx, twice the frame in each direction
    std::vector<uint32_t> sums_;     // scratch for the blur
};

}  // namespace sim
