// What the kernel's UVC driver makes of one camera: V4L2 controls over the
// camera's UVC controls, mapped the way uvcvideo (Linux 6.1) maps them:
// ranges from GET_MIN/MAX/RES/DEF, kept once read, as are the current values
// of controls that are not auto-update; step rounding and clamping on
// write; EACCES for a control its automatic mode owns; a stall passed on by
// the camera's request error code; the power line's Auto for UVC 1.5
// cameras only; extension units reached raw. Checked against the real
// driver by the tests in tests/vm.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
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
    // `uvcVersion` is the camera's bcdUVC.
    UvcDriver(UsbPort& camera, uint8_t interface, std::string port, uint16_t uvcVersion)
        : camera_(camera),
          interface_(interface),
          busInfo_("usb-0000:00:14.0-" + port.substr(2)),
          uvcVersion_(uvcVersion) {}

    // How the node fails its checks: "io" (QUERYCAP fails with EIO),
    // "other-driver" (another driver answers), or "" for none.
    void setNodeFault(std::string fault) { nodeFault_ = std::move(fault); }

    // The kernel whose words for the camera's reasons it speaks, as
    // major * 100 + minor: 601 (Linux 6.1, the default) or 612 (6.12, which
    // gives the camera's wrong state as EACCES, 6.1's EILSEQ).
    void setKernel(int version) { kernel_ = version; }

    // Drops what the driver kept of the camera's answers, as when it binds
    // a camera anew. Called from the thread that plugs and unplugs while a
    // request may still be under way on the ioctl thread: the cache is
    // dropped there, before the next request.
    void forget() { forgotten_ = true; }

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
    bool autoUpdate(const Control& c);
    // The control's GET_INFO flags; false when the camera has no such control.
    bool info(const Control& c, uint8_t* flags);
    int range(const Control& c, Range* out);
    bool inactive(const Control& c);
    int query(v4l2_query_ext_ctrl* q);
    int extControls(v4l2_ext_controls* request, bool get, bool apply);
    int fit(const Control& c, int64_t in, int64_t* out);

    UsbPort& camera_;
    uint8_t interface_;
    std::string busInfo_;
    std::string nodeFault_;
    uint16_t uvcVersion_;
    int kernel_ = 601;
    std::atomic<bool> forgotten_{false};
    // What the driver keeps of the camera's answers: by unit, selector and
    // request, the bytes.
    std::map<uint32_t, std::array<uint8_t, 8>> cache_;
};

}  // namespace kernel
