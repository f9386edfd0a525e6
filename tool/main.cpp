// vuxactl: reads and writes the Vuxa camera's UVC controls.
//
// With VUXA_SIMULATOR set (the path of a state file) it talks to the
// simulated camera. Otherwise, on Linux, through the kernel's UVC driver
// (V4L2) when a node of the camera is there, else straight over USB
// (libusb); VUXA_BACKEND=v4l2|libusb forces one. VUXA_CAMERA=ID, like
// "--camera ID", addresses one camera of several.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "simulated_port.h"
#include "usb_libusb.h"
#include "usb_v4l2.h"
#include "vuxactl.h"

namespace {

// V4L2 first; libusb only when no video node belongs to a Vuxa (the driver
// is not loaded). Decided at enumeration, so that "help" opens nothing.
class FirstFoundPort final : public UsbPort {
  public:
    const char* backend() const override { return chosen_ ? chosen_->backend() : "v4l2"; }
    bool enumerate(std::vector<UsbInterface>& out, std::string& error) override {
        std::vector<UsbInterface> found;
        std::string why;
        if (!v4l2_.enumerate(found, why) || !found.empty()) {
            chosen_ = &v4l2_;
            out = std::move(found);
            error = std::move(why);
            return error.empty();
        }
        chosen_ = &libusb_;
        return libusb_.enumerate(out, error);
    }
    bool open(size_t index, std::string& error) override {
        return chosen_ && chosen_->open(index, error);
    }
    uint32_t control_request(uint8_t bmRequestType, uint8_t bRequest, uint16_t wValue,
                             uint16_t wIndex, uint16_t wLength, uint8_t* data) override {
        return chosen_->control_request(bmRequestType, bRequest, wValue, wIndex, wLength, data);
    }
    Refusal refusal(uint32_t status) const override { return chosen_->refusal(status); }
    unsigned uvc_version() const override { return chosen_ ? chosen_->uvc_version() : 0; }
    bool watch(const std::vector<std::pair<int, int>>& controls) override {
        return chosen_ && chosen_->watch(controls);
    }
    bool await(std::vector<size_t>& changed, int reader) override {
        return chosen_ && chosen_->await(changed, reader);
    }

  private:
    V4l2Port v4l2_;
    LibusbPort libusb_{/*forced=*/false};
    UsbPort* chosen_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<UsbPort> port;
    const char* backend = getenv("VUXA_BACKEND");
    if (const char* state = getenv("VUXA_SIMULATOR")) {
        port = std::make_unique<SimulatedPort>(state, getenv("VUXA_SIMULATOR_TRACE"));
    } else if (!backend || !*backend) {
        port = std::make_unique<FirstFoundPort>();
    } else if (!strcmp(backend, "v4l2")) {
        port = std::make_unique<V4l2Port>();
    } else if (!strcmp(backend, "libusb")) {
        port = std::make_unique<LibusbPort>(/*forced=*/true);
    } else {
        fail(failures::Code::backend_env, {.value = backend});
        return EXIT_FAILURE_USAGE;
    }
    const char* camera = getenv("VUXA_CAMERA");
    int status = run_command(*port, argc, argv, camera && *camera ? camera : nullptr);
    fflush(stdout);
    return status;
}
