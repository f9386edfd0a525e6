// A source's frames as the window paints them: 32-bit RGB in the machine's
// byte order (BGRx on a little-endian one), scaled to the size the window
// shows them at, and written straight into the memory given.
#pragma once

#include <gst/video/video.h>

#include <cstddef>
#include <cstdint>

namespace capture {

// The largest size of `width` x `height`'s shape within `boxWidth` x
// `boxHeight`, rounded as the window fits an image in its pane, so that it
// paints the frame as it is; the frame's own size where there is no box.
void fitWithin(int& width, int& height, int boxWidth, int boxHeight);

class Converter {
  public:
    Converter() = default;
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter();

    // Ready for frames that `caps` describes, shown within the box (0: at
    // their own size); false when they cannot be converted.
    bool prepare(GstCaps* caps, int boxWidth, int boxHeight);
    int width() const { return GST_VIDEO_INFO_WIDTH(&out_); }
    int height() const { return GST_VIDEO_INFO_HEIGHT(&out_); }
    int stride() const { return GST_VIDEO_INFO_PLANE_STRIDE(&out_, 0); }
    size_t bytes() const { return GST_VIDEO_INFO_SIZE(&out_); }
    // `buffer`'s frame into `to`, of bytes() at least.
    bool convert(GstBuffer* buffer, uint8_t* to);

  private:
    void reset();

    GstVideoInfo in_{}, out_{};
    GstVideoConverter* converter_ = nullptr;
    int boxWidth_ = 0, boxHeight_ = 0;
};

}  // namespace capture
