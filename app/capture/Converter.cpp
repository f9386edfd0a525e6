/*
 * Turns a raw video frame into the packed 32-bit picture the window paints, scaled in the same
 * pass. prepare() has to succeed first: it derives the output size from the frame's caps and the
 * box and keeps a converter for them, which convert() then runs on a buffer. Callers size their
 * memory by bytes(), which follows the last prepare().
 */
#include "Converter.h"

#include <algorithm>

namespace capture {

void fitWithin(int& width, int& height, int boxWidth, int boxHeight) {
    if (boxWidth <= 0 || boxHeight <= 0 || width <= 0 || height <= 0) return;
    // As QSize::scaled with Qt::KeepAspectRatio.
    int64_t across = int64_t(boxHeight) * width / height;
    // The full height is tried first: 1920 x 1080 in a box of 800 x 600 would be 1066 wide, so the
    // width becomes 800 and the height 450.
    if (across <= boxWidth) {
        width = int(across);
        height = boxHeight;
    } else {
        // Height goes first, as it is worked out from the width not yet replaced.
        height = int(int64_t(boxWidth) * height / width);
        width = boxWidth;
    }
    // Rounding down can leave 0 on one side: 2000 x 1 in 100 x 100 gives a height of 0, raised to
    // 1.
    width = std::max(width, 1);
    height = std::max(height, 1);
}

Converter::~Converter() {
    reset();
}

void Converter::reset() {
    if (converter_) gst_video_converter_free(converter_);
    converter_ = nullptr;
}

bool Converter::prepare(GstCaps* caps, int boxWidth, int boxHeight) {
    GstVideoInfo in;
    if (!caps || !gst_video_info_from_caps(&in, caps)) return false;
    if (converter_ && gst_video_info_is_equal(&in, &in_) && boxWidth == boxWidth_ &&
        boxHeight == boxHeight_)
        return true;
    reset();
    // Shown in square pixels, at the picture's own shape.
    int width = in.width, height = in.height;
    // A width of 720 with pixels of 16:15 becomes 768; the height stays.
    if (in.par_n > 0 && in.par_d > 0 && in.par_n != in.par_d)
        width = int(std::max<int64_t>(1, int64_t(width) * in.par_n / in.par_d));
    fitWithin(width, height, boxWidth, boxHeight);
    gst_video_info_set_interlaced_format(
        &out_, G_BYTE_ORDER == G_LITTLE_ENDIAN ? GST_VIDEO_FORMAT_BGRx : GST_VIDEO_FORMAT_xRGB,
        GST_VIDEO_INFO_INTERLACE_MODE(&in), guint(width), guint(height));
    out_.fps_n = in.fps_n;
    out_.fps_d = in.fps_d;
    // An RGB picture keeps its colours as they are: scaled, not converted.
    if (GST_VIDEO_INFO_IS_RGB(&in)) out_.colorimetry = in.colorimetry;
    // Bilinear on two taps, as videoscale's and a preview pane's; no
    // dithering into 8 bits a channel.
    GstStructure* options = gst_structure_new(
        "options", GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD, GST_TYPE_VIDEO_RESAMPLER_METHOD,
        GST_VIDEO_RESAMPLER_METHOD_LINEAR, GST_VIDEO_CONVERTER_OPT_RESAMPLER_TAPS, G_TYPE_UINT, 2,
        GST_VIDEO_CONVERTER_OPT_DITHER_METHOD, GST_TYPE_VIDEO_DITHER_METHOD, GST_VIDEO_DITHER_NONE,
        nullptr);
    converter_ = gst_video_converter_new(&in, &out_, options);
    in_ = in;
    boxWidth_ = boxWidth;
    boxHeight_ = boxHeight;
    return converter_ != nullptr;
}

bool Converter::convert(GstBuffer* buffer, uint8_t* to) {
    if (!converter_ || !buffer) return false;
    GstVideoFrame from, into;
    if (!gst_video_frame_map(&from, &in_, buffer, GST_MAP_READ)) return false;
    // The buffer only wraps `to`: with no release function given, dropping it below leaves the
    // memory with the caller.
    GstBuffer* target =
        gst_buffer_new_wrapped_full(GstMemoryFlags(0), to, bytes(), 0, bytes(), nullptr, nullptr);
    bool mapped = gst_video_frame_map(&into, &out_, target, GST_MAP_WRITE);
    if (mapped) {
        gst_video_converter_frame(converter_, &from, &into);
        gst_video_frame_unmap(&into);
    }
    gst_buffer_unref(target);
    gst_video_frame_unmap(&from);
    return mapped;
}

}  // namespace capture
