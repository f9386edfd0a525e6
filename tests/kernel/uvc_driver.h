// What the kernel's UVC driver makes of one camera: V4L2 controls over the
// camera's UVC controls, mapped the way uvcvideo maps them (ranges from
// GET_MIN/MAX/RES/DEF, step rounding and clamping on write, EACCES for a
// control its automatic mode owns, extension units reached raw).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class UsbPort;
struct v4l2_query_ext_ctrl;
struct v4l2_ext_controls;

namespace kernel {

struct Control;

class UvcDriver {
  public:
    // `camera` is open on its video control interface, number `interface`;
    // `port` is its USB port path, which the driver's bus info ends with.
    UvcDriver(UsbPort& camera, uint8_t interface, std::string port)
        : camera_(camera), interface_(interface), busInfo_("usb-0000:00:14.0-" + port.substr(2)) {}

    // How the node fails its checks: "io" (QUERYCAP fails with EIO),
    // "other-driver" (another driver answers), or "" for none.
    void setNodeFault(std::string fault) { nodeFault_ = std::move(fault); }

    // Answers one ioctl on the video node. `arg` is the caller's structure,
    // copied in, with any buffer it points to. Returns 0 or an errno.
    int ioctl(unsigned long request, void* arg);

    // The size of the structure `request` takes; 0 for an ioctl the driver
    // does not know.
    static size_t argumentSize(unsigned long request);
    // The buffer hanging off the structure: where its pointer sits, and its
    // length (0: none).
    struct Pointer {
        size_t offset = 0, length = 0;
    };
    static Pointer embedded(unsigned long request, const void* arg);

  private:
    struct Range {
        int64_t min, max, step, def;
        uint32_t menuMask;
    };
    int uvc(uint8_t request, const Control& c, uint8_t* data);
    int value(const Control& c, uint8_t request, int64_t* out);
    int range(const Control& c, Range* out);
    bool inactive(const Control& c);
    int query(v4l2_query_ext_ctrl* q);
    int extControls(v4l2_ext_controls* request, bool get, bool apply);
    int fit(const Control& c, int64_t in, int64_t* out);

    UsbPort& camera_;
    uint8_t interface_;
    std::string busInfo_;
    std::string nodeFault_;
};

}  // namespace kernel
