#include "scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sim {

constexpr int W = FRAME_WIDTH, H = FRAME_HEIGHT;
constexpr int SW = 2 * W, SH = 2 * H;  // the backdrop, so framing has room to move

static void put(std::vector<uint8_t>& px, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = &px[(static_cast<size_t>(y) * SW + x) * 4];
    p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
}

// A sky, a floor with a grid, and a colour chart in the middle: enough
// texture and colour for focus, framing and colour changes to show.
Scene::Scene() : backdrop_(static_cast<size_t>(SW) * SH * 4) {
    static const uint8_t chart[24][3] = {
        {115, 82, 68},   {194, 150, 130}, {98, 122, 157}, {87, 108, 67},   {133, 128, 177},
        {103, 189, 170}, {214, 126, 44},  {80, 91, 166},  {193, 90, 99},   {94, 60, 108},
        {157, 188, 64},  {224, 163, 46},  {56, 61, 150},  {70, 148, 73},   {175, 54, 60},
        {231, 199, 31},  {187, 86, 149},  {8, 133, 161},  {243, 243, 242}, {200, 200, 200},
        {160, 160, 160}, {122, 122, 121}, {85, 85, 85},   {52, 52, 52}};
    for (int y = 0; y < SH; y++) {
        for (int x = 0; x < SW; x++) {
            uint8_t r, g, b;
            if (y < SH / 2) {  // sky, lighter towards the horizon
                int t = y * 255 / (SH / 2);
                r = static_cast<uint8_t>(90 + t * 110 / 255);
                g = static_cast<uint8_t>(140 + t * 80 / 255);
                b = static_cast<uint8_t>(210 + t * 30 / 255);
            } else {  // floor with grid lines
                bool line = (x % 80) < 3 || ((y - SH / 2) % 80) < 3;
                r = line ? 60 : 150, g = line ? 60 : 120, b = line ? 60 : 90;
            }
            put(backdrop_, x, y, r, g, b);
        }
    }
    // The colour chart: 6 x 4 patches with dark gaps, centred.
    int patch = 120, gap = 16;
    int cw = 6 * patch + 7 * gap, ch = 4 * patch + 5 * gap;
    int x0 = (SW - cw) / 2, y0 = (SH - ch) / 2;
    for (int y = 0; y < ch; y++)
        for (int x = 0; x < cw; x++) put(backdrop_, x0 + x, y0 + y, 30, 30, 30);
    for (int i = 0; i < 24; i++) {
        int px = x0 + gap + (i % 6) * (patch + gap), py = y0 + gap + (i / 6) * (patch + gap);
        for (int y = 0; y < patch; y++)
            for (int x = 0; x < patch; x++)
                put(backdrop_, px + x, py + y, chart[i][0], chart[i][1], chart[i][2]);
    }
    // Fine stripes below the chart: the first thing to blur out of focus.
    for (int y = y0 + ch + 40; y < y0 + ch + 160; y++)
        for (int x = x0; x < x0 + cw; x++) {
            uint8_t v = ((x / 4) % 2) ? 250 : 20;
            put(backdrop_, x, y, v, v, v);
        }
}

static uint8_t clamp8(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// Box blur of radius r along one direction, in place, over BGRx rows or columns.
static void boxBlur(uint8_t* px, int r, bool horizontal, std::vector<uint32_t>& line) {
    int n = horizontal ? W : H, lines = horizontal ? H : W;
    size_t step = horizontal ? 4 : static_cast<size_t>(W) * 4;
    size_t next = horizontal ? static_cast<size_t>(W) * 4 : 4;
    line.resize(static_cast<size_t>(n) * 3);
    for (int l = 0; l < lines; l++) {
        uint8_t* base = px + l * next;
        for (int i = 0; i < n; i++)
            for (int c = 0; c < 3; c++) line[i * 3 + c] = base[i * step + c];
        uint32_t sum[3] = {0, 0, 0};
        int width = 2 * r + 1;
        for (int i = -r; i <= r; i++)
            for (int c = 0; c < 3; c++) sum[c] += line[std::clamp(i, 0, n - 1) * 3 + c];
        for (int i = 0; i < n; i++) {
            for (int c = 0; c < 3; c++) base[i * step + c] = static_cast<uint8_t>(sum[c] / width);
            int out = std::clamp(i - r, 0, n - 1), in = std::clamp(i + r + 1, 0, n - 1);
            for (int c = 0; c < 3; c++) sum[c] += line[in * 3 + c] - line[out * 3 + c];
        }
    }
}

void Scene::render(const Look& look, uint64_t n, uint8_t* out) {
    // Framing: magnification from the lens and the digital zoom; pan and
    // tilt move the view over the backdrop (10 degrees = a quarter of it).
    double mag = std::max(0.5, (look.zoom / 100.0) * (look.lens / 240.0));
    double cx = SW / 2.0 + look.pan / 36000.0 * (SW / 4.0);
    double cy = SH / 2.0 - look.tilt / 36000.0 * (SH / 4.0);

    // Colour: one table per channel for brightness, contrast and white balance.
    double warmth = look.wbAuto ? 0 : std::clamp((look.kelvin - 4600) / 2000.0, -1.0, 1.0);
    double gains[3] = {1.0 - 0.35 * warmth, 1.0, 1.0 + 0.35 * warmth};  // B, G, R
    uint8_t lut[3][256];
    for (int c = 0; c < 3; c++)
        for (int v = 0; v < 256; v++) {
            double x = (v - 128) * (look.contrast / 50.0) + 128 + look.brightness * 2;
            lut[c][v] = clamp8(static_cast<int>(std::lround(x * gains[c])));
        }
    int sat = std::clamp(look.saturation, 0, 100);

    static thread_local std::vector<int> columns(W);
    for (int x = 0; x < W; x++)
        columns[x] = std::clamp(static_cast<int>(cx + (x - W / 2.0) / mag), 0, SW - 1);
    for (int y = 0; y < H; y++) {
        int v = std::clamp(static_cast<int>(cy + (y - H / 2.0) / mag), 0, SH - 1);
        const uint8_t* row = &backdrop_[static_cast<size_t>(v) * SW * 4];
        uint8_t* dst = out + static_cast<size_t>(y) * W * 4;
        for (int x = 0; x < W; x++) {
            const uint8_t* s = row + columns[x] * 4;
            int b = lut[0][s[0]], g = lut[1][s[1]], r = lut[2][s[2]];
            int l = (29 * b + 150 * g + 77 * r) >> 8;
            dst[0] = clamp8(l + (b - l) * sat / 50);
            dst[1] = clamp8(l + (g - l) * sat / 50);
            dst[2] = clamp8(l + (r - l) * sat / 50);
            dst[3] = 255;
            dst += 4;
        }
    }

    // Something that moves: a white ball crossing the frame every 4 seconds.
    double t = static_cast<double>(n % 120) / 120.0;
    int bx = static_cast<int>(80 + t * (W - 160)), by = H / 2 - 250, radius = 40;
    for (int y = std::max(0, by - radius); y < std::min(H, by + radius); y++)
        for (int x = std::max(0, bx - radius); x < std::min(W, bx + radius); x++)
            if ((x - bx) * (x - bx) + (y - by) * (y - by) <= radius * radius) {
                uint8_t* p = out + (static_cast<size_t>(y) * W + x) * 4;
                p[0] = p[1] = p[2] = 245;
            }

    // Out of focus while autofocus is off and the position is off the mark.
    if (!look.focusAuto) {
        int r = std::min(16, std::abs(look.focus - IN_FOCUS) / 25);
        if (r > 0) {
            boxBlur(out, r, true, sums_);
            boxBlur(out, r, false, sums_);
        }
    }
}

}  // namespace sim
