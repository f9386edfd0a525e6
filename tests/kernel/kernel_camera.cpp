// Runs a command beside emulated Vuxa cameras, at the kernel's interfaces
// (umockdev): for each camera of the simulated camera state file, its USB
// device with sysfs record and usbfs node, and /dev/videoN as the UVC driver
// shows it, both answering from that camera's state.
//
//   kernel_camera STATE [--usbfs-busy] [--trace FILE] [--node-mode OCTAL] [--node-taken]
//                 [--control FIFO] -- COMMAND [ARG...]
//
// Faults come from the state file (refusals, "short" and "timeout" answers,
// "unplug_after", a "delay_ms" past the time-out): a stall is EIO through
// V4L2 and EPIPE through usbfs, a short answer EPIPE or a short transfer, no
// answer ETIMEDOUT or a URB that never completes, a camera that is gone ENODEV.
//
// --node-taken hands /dev/video0 to the second camera for every opener after
// the first, as when the number passes to a device plugged in meanwhile.
//
// --node-mode gives /dev/video0 those permissions and the group "video", as
// udev does, and opens the testbed (and the other cameras' nodes) to other
// users, so that a command run as one of them meets the node as a user would.
//
// A camera's "node_fault" in the state file makes its video node fail its
// checks: "io" fails VIDIOC_QUERYCAP with EIO, "other-driver" answers as
// another driver.
// --control reads lines "unplug K" and "plug K" from FIFO: camera K leaves or
// comes back, with the device events the kernel sends (to libudev monitors
// under the testbed). Each line done is appended to FIFO.done with the
// CLOCK_MONOTONIC time in nanoseconds at which its events went out.
//
// Exits with the command's status.
#include <glib.h>
#include <grp.h>
#include <linux/usbdevice_fs.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <umockdev.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "descriptors.h"
#include "simulated_port.h"
#include "usb_descriptors.h"
#include "uvc_driver.h"

namespace {

struct Camera {
    uint16_t uvcVersion = 0x0150;
    std::unique_ptr<SimulatedPort> port;
    std::unique_ptr<kernel::UvcDriver> driver;
    UsbInterface interface;
    bool usbfsBusy = false;    // the UVC driver holds the interface, as when video works
    std::deque<gulong> done;   // submitted URBs, answered, waiting to be reaped
    std::vector<gulong> held;  // submitted URBs the camera never answers
};
std::vector<Camera> cameras;

// A string descriptor: UTF-16LE of a UTF-8 text (at most 126 units), or
// the language list.
std::vector<uint8_t> stringDescriptor(const Camera& camera, int index) {
    if (index == 0) return {4, 3, 0x09, 0x04};
    if (index >= 5) return {};
    const std::string text = index == 1   ? "Pellworth"
                             : index == 2 ? "Vuxa"
                             : index == 3 ? camera.interface.serial
                                          : camera.interface.name;
    std::vector<uint8_t> d{0, 3};
    auto unit = [&](uint32_t u) { d.insert(d.end(), {uint8_t(u & 0xFF), uint8_t(u >> 8)}); };
    for (size_t i = 0; i < text.size() && d.size() < 254;) {
        auto lead = static_cast<unsigned char>(text[i]);
        int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        uint32_t c = more == 0 ? lead : lead & (0x3F >> more);
        for (int k = 1; k <= more && i + k < text.size(); k++) c = c << 6 | (text[i + k] & 0x3F);
        i += static_cast<size_t>(more) + 1;
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    d[0] = static_cast<uint8_t>(d.size());
    return d;
}

// One control transfer as the camera answers it: standard requests for
// string descriptors, class requests to the simulated camera. Returns 0 or
// the negative errno usbfs puts in the URB's status; `length` is what moved.
int controlTransfer(Camera& camera, uint8_t* setup, int* length) {
    uint8_t type = setup[0], request = setup[1];
    uint16_t value = setup[2] | setup[3] << 8, index = setup[4] | setup[5] << 8,
             wanted = setup[6] | setup[7] << 8;
    uint8_t* data = setup + 8;
    if (type == 0x80 && request == 6 && value >> 8 == 3) {
        std::vector<uint8_t> d = stringDescriptor(camera, value & 0xFF);
        if (d.empty()) return -EPIPE;
        *length = std::min<int>(wanted, static_cast<int>(d.size()));
        memcpy(data, d.data(), static_cast<size_t>(*length));
        return 0;
    }
    if ((type & 0x60) != 0x20) return -EPIPE;
    switch (camera.port->control_request(type, request, value, index, wanted, data)) {
        case 0:
            *length = wanted;
            return 0;
        case SimulatedPort::SHORT:
            *length = wanted / 2;
            return 0;
        case SimulatedPort::TIMED_OUT:
            return -ETIMEDOUT;
        case SimulatedPort::GONE:
            return -ENODEV;
        default:
            return -EPIPE;
    }
}

Camera& cameraOf(UMockdevIoctlBase* node, UMockdevIoctlClient* client);

// usbfs, as much of it as libusb uses for control transfers: URBs on
// endpoint 0 are answered at once and reaped on the next call.
gboolean usbfsIoctl(UMockdevIoctlBase* node, UMockdevIoctlClient* client) {
    Camera& camera = cameraOf(node, client);
    unsigned long request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    GError* error = nullptr;
    auto fail = [&](int err) {
        g_clear_error(&error);
        umockdev_ioctl_client_complete(client, -1, err);
        return TRUE;
    };
    auto succeed = [&] {
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
    };
    switch (request) {
        case USBDEVFS_GET_CAPABILITIES: {
            UMockdevIoctlData* caps = umockdev_ioctl_data_resolve(arg, 0, sizeof(uint32_t), &error);
            if (!caps) return fail(EFAULT);
            *reinterpret_cast<uint32_t*>(caps->data) = 0;
            return succeed();
        }
        case USBDEVFS_CONNECTINFO: {
            auto* c = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_connectinfo), &error);
            if (!c) return fail(EFAULT);
            auto* info = reinterpret_cast<usbdevfs_connectinfo*>(c->data);
            info->devnum = static_cast<unsigned>(&camera - cameras.data() + 2);
            info->slow = 0;
            return succeed();
        }
        case USBDEVFS_GETDRIVER: {
            auto* d = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_getdriver), &error);
            if (!d) return fail(EFAULT);
            auto* driver = reinterpret_cast<usbdevfs_getdriver*>(d->data);
            if (!camera.usbfsBusy || driver->interface != camera.interface.number)
                return fail(ENODATA);
            snprintf(driver->driver, sizeof driver->driver, "uvcvideo");
            return succeed();
        }
        case USBDEVFS_SUBMITURB: {
            auto* u = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), &error);
            if (!u) return fail(EFAULT);
            auto* urb = reinterpret_cast<usbdevfs_urb*>(u->data);
            if (urb->type != USBDEVFS_URB_TYPE_CONTROL || urb->endpoint != 0 ||
                urb->buffer_length < 8 || urb->buffer_length > 4096)
                return fail(EINVAL);
            if (!umockdev_ioctl_data_resolve(u, offsetof(usbdevfs_urb, buffer),
                                             static_cast<size_t>(urb->buffer_length), &error))
                return fail(EFAULT);
            auto* setup = static_cast<uint8_t*>(urb->buffer);
            // Class requests to an interface a kernel driver holds.
            if (camera.usbfsBusy && (setup[0] & 0x60) == 0x20) return fail(EBUSY);
            int length = 0;
            int status = controlTransfer(camera, setup, &length);
            if (status == -ENODEV) return fail(ENODEV);
            if (status == -ETIMEDOUT) {
                camera.held.push_back(u->client_addr);  // until the host gives up on it
                return succeed();
            }
            urb->status = status;
            urb->actual_length = urb->status == 0 ? length : 0;
            camera.done.push_back(u->client_addr);
            return succeed();
        }
        case USBDEVFS_REAPURB:
        case USBDEVFS_REAPURBNDELAY: {
            if (camera.done.empty()) return fail(EAGAIN);
            auto* slot = umockdev_ioctl_data_resolve(arg, 0, sizeof(void*), &error);
            if (!slot) return fail(EFAULT);
            gulong urb = camera.done.front();
            camera.done.pop_front();
            memcpy(slot->data, &urb, sizeof urb);
            return succeed();
        }
        case USBDEVFS_DISCARDURB: {
            // Only a held URB can still be discarded; it is then reaped as unlinked.
            gulong urb = 0;
            memcpy(&urb, umockdev_ioctl_client_get_arg(client)->data, sizeof urb);
            auto it = std::find(camera.held.begin(), camera.held.end(), urb);
            if (it == camera.held.end()) return fail(EINVAL);
            camera.held.erase(it);
            GError* ignored = nullptr;
            auto* u = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0,
                                                  sizeof(usbdevfs_urb), &ignored);
            g_clear_error(&ignored);
            if (u) {
                auto* held = reinterpret_cast<usbdevfs_urb*>(u->data);
                held->status = -ENOENT;
                held->actual_length = 0;
            }
            camera.done.push_back(urb);
            return succeed();
        }
        default:
            return fail(ENOTTY);
    }
}

// Resolves the caller's structure (and any buffer hanging off it), lets the
// driver answer, and completes the call; umockdev copies the changes back.
gboolean videoIoctl(UMockdevIoctlBase* node, UMockdevIoctlClient* client) {
    Camera& camera = cameraOf(node, client);
    unsigned long request = umockdev_ioctl_client_get_request(client);
    GError* error = nullptr;
    auto fail = [&](int err) {
        g_clear_error(&error);
        umockdev_ioctl_client_complete(client, -1, err);
        return TRUE;
    };
    size_t size = kernel::UvcDriver::argumentSize(request);
    if (size == 0) return fail(ENOTTY);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, size, &error);
    if (!data) return fail(EFAULT);
    kernel::UvcDriver::Pointer inner = kernel::UvcDriver::embedded(request, data->data);
    if (inner.length && !umockdev_ioctl_data_resolve(data, inner.offset, inner.length, &error))
        return fail(EFAULT);
    int err = camera.driver->ioctl(request, data->data);
    umockdev_ioctl_client_complete(client, err ? -1 : 0, err);
    return TRUE;
}

// The metadata node beside the capture node: uvcvideo's, with no controls.
// Discovery has no need to open it; a query of it is said on stderr, which
// the tests see.
gboolean metadataIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client) {
    fprintf(stderr, "kernel_camera: the metadata node was queried\n");
    if (umockdev_ioctl_client_get_request(client) != VIDIOC_QUERYCAP) {
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
        return TRUE;
    }
    GError* error = nullptr;
    UMockdevIoctlData* data = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0,
                                                          sizeof(v4l2_capability), &error);
    if (!data) {
        g_clear_error(&error);
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return TRUE;
    }
    auto* cap = reinterpret_cast<v4l2_capability*>(data->data);
    memset(cap, 0, sizeof *cap);
    strcpy(reinterpret_cast<char*>(cap->driver), "uvcvideo");
    cap->device_caps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
    cap->capabilities = cap->device_caps | V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_DEVICE_CAPS;
    umockdev_ioctl_client_complete(client, 0, 0);
    return TRUE;
}

// One device node answering ioctls with `handle`.
using Handler = gboolean (*)(UMockdevIoctlBase*, UMockdevIoctlClient*);
G_DECLARE_FINAL_TYPE(IoctlNode, ioctl_node, VUXA, IOCTL_NODE, UMockdevIoctlBase)
struct _IoctlNode {
    UMockdevIoctlBase parent;
    Handler handle;
    size_t camera;  // index into `cameras`
    bool handOver;  // --node-taken: the next camera's for any opener after the first
    bool opened;    // its first opener has been seen
};
G_DEFINE_TYPE(IoctlNode, ioctl_node, UMOCKDEV_TYPE_IOCTL_BASE)
void ioctl_node_class_init(IoctlNodeClass* klass) {
    UMOCKDEV_IOCTL_BASE_CLASS(klass)->handle_ioctl = [](UMockdevIoctlBase* self,
                                                        UMockdevIoctlClient* client) {
        return VUXA_IOCTL_NODE(self)->handle(self, client);
    };
}
void ioctl_node_init(IoctlNode*) {}

UMockdevIoctlBase* node(Handler handle, size_t camera, bool handOver = false) {
    auto* n = VUXA_IOCTL_NODE(g_object_new(ioctl_node_get_type(), nullptr));
    n->handle = handle;
    n->camera = camera;
    n->handOver = handOver;
    n->opened = false;
    return UMOCKDEV_IOCTL_BASE(n);
}

// The camera behind `node` for the opener `client`.
Camera& cameraOf(UMockdevIoctlBase* node, UMockdevIoctlClient* client) {
    IoctlNode* n = VUXA_IOCTL_NODE(node);
    if (n->handOver) {
        static const char FIRST[] = "vuxa-first-opener";
        if (!n->opened) {
            n->opened = true;
            g_object_set_data(G_OBJECT(client), FIRST, GINT_TO_POINTER(1));
        } else if (!g_object_get_data(G_OBJECT(client), FIRST) && n->camera + 1 < cameras.size()) {
            n->camera++;
            n->handOver = false;
        }
    }
    return cameras[n->camera];
}

// The sysfs paths of a camera's records, as its "P:" lines name them: the
// video device, the interface, the USB device.
std::vector<std::string> syspaths(const std::string& records) {
    std::vector<std::string> paths;
    std::istringstream lines(records);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("P: ", 0) == 0) paths.push_back("/sys" + line.substr(3));
    return paths;
}

std::string usbfsNode(size_t k) {
    char path[32];
    snprintf(path, sizeof path, "/dev/bus/usb/001/%03zu", k + 2);
    return path;
}

// Adds camera `k`'s devices and answers on its nodes.
bool plug(UMockdevTestbed* testbed, size_t k, bool taken, GError** error) {
    std::string records =
        kernel::records(cameras[k].interface, static_cast<int>(k), cameras[k].uvcVersion);
    std::string video = "/dev/video" + std::to_string(k);
    std::string metadata = "/dev/video" + std::to_string(kernel::METADATA_NODES + k);
    return umockdev_testbed_add_from_string(testbed, records.c_str(), error) &&
           umockdev_testbed_attach_ioctl(testbed, video.c_str(),
                                         node(videoIoctl, k, taken && k == 0), error) &&
           umockdev_testbed_attach_ioctl(testbed, metadata.c_str(), node(metadataIoctl, k),
                                         error) &&
           umockdev_testbed_attach_ioctl(testbed, usbfsNode(k).c_str(), node(usbfsIoctl, k), error);
}

// Runs "plug K" and "unplug K" from the control FIFO, for ever.
void control(UMockdevTestbed* testbed, std::string fifo) {
    // Opened for writing too, so that it never reads an end.
    FILE* in = fopen(fifo.c_str(), "r+");
    if (!in) {
        fprintf(stderr, "kernel_camera: %s: %s\n", fifo.c_str(), strerror(errno));
        return;
    }
    std::vector<bool> present(cameras.size(), true);
    char line[64];
    while (fgets(line, sizeof line, in)) {
        char verb[16];
        size_t k = 0;
        if (sscanf(line, "%15s %zu", verb, &k) != 2 || k >= cameras.size()) continue;
        std::vector<std::string> paths = syspaths(
            kernel::records(cameras[k].interface, static_cast<int>(k), cameras[k].uvcVersion));
        GError* error = nullptr;
        if (!strcmp(verb, "unplug") && present[k]) {
            // Children first, as the kernel tells it.
            for (const std::string& path : paths)
                umockdev_testbed_uevent(testbed, path.c_str(), "remove");
            umockdev_testbed_detach_ioctl(testbed, ("/dev/video" + std::to_string(k)).c_str(),
                                          nullptr);
            umockdev_testbed_detach_ioctl(
                testbed, ("/dev/video" + std::to_string(kernel::METADATA_NODES + k)).c_str(),
                nullptr);
            umockdev_testbed_detach_ioctl(testbed, usbfsNode(k).c_str(), nullptr);
            for (const std::string& path : paths)
                umockdev_testbed_remove_device(testbed, path.c_str());
            present[k] = false;
            cameras[k].driver->forget();  // plugged in again, it is a new device
        } else if (!strcmp(verb, "plug") && !present[k]) {
            if (!plug(testbed, k, false, &error)) {
                fprintf(stderr, "kernel_camera: %s\n", error->message);
                g_clear_error(&error);
                continue;
            }
            for (auto path = paths.rbegin(); path != paths.rend(); ++path)
                umockdev_testbed_uevent(testbed, path->c_str(), "add");
            present[k] = true;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        FILE* done = fopen((fifo + ".done").c_str(), "a");
        if (!done) continue;
        fprintf(done, "%s %zu %lld\n", verb, k,
                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        fclose(done);
    }
}

bool preloaded() {
    const char* preload = getenv("LD_PRELOAD");
    return preload && strstr(preload, "libumockdev-preload");
}

}  // namespace

// "6.1" or "6.12" as major * 100 + minor; anything else is 6.1.
static int parseKernel(const char* text) {
    int major = 0, minor = 0;
    return sscanf(text, "%d.%d", &major, &minor) == 2 ? major * 100 + minor : 601;
}

int main(int argc, char** argv) {
    // The testbed works only inside the preload library: start again under it.
    if (!preloaded()) {
        std::vector<char*> again{const_cast<char*>("umockdev-wrapper")};
        for (int i = 0; i < argc; i++) again.push_back(argv[i]);
        again.push_back(nullptr);
        execvp(again[0], again.data());
        fprintf(stderr, "kernel_camera: cannot run umockdev-wrapper: %s\n", strerror(errno));
        return 125;
    }
    std::string state, trace, fifo;
    bool busy = false, taken = false;
    long nodeMode = -1;
    int kernel = 601;
    int i = 1;
    for (; i < argc && strcmp(argv[i], "--") != 0; i++) {
        if (!strcmp(argv[i], "--usbfs-busy"))
            busy = true;
        else if (!strcmp(argv[i], "--node-taken"))
            taken = true;
        else if (!strcmp(argv[i], "--trace") && i + 1 < argc)
            trace = argv[++i];
        else if (!strcmp(argv[i], "--control") && i + 1 < argc)
            fifo = argv[++i];
        else if (!strcmp(argv[i], "--node-mode") && i + 1 < argc)
            nodeMode = strtol(argv[++i], nullptr, 8);
        else if (!strcmp(argv[i], "--kernel") && i + 1 < argc)
            kernel = parseKernel(argv[++i]);
        else
            state = argv[i];
    }
    if (state.empty() || i + 1 >= argc) {
        fprintf(stderr,
                "usage: kernel_camera STATE [--usbfs-busy] [--trace FILE] "
                "[--node-mode OCTAL] [--node-taken] [--control FIFO] [--kernel 6.1|6.12] "
                "-- COMMAND...\n");
        return 125;
    }

    // One port per camera of the file, each opened on that camera's first
    // interface; a camera the file says is unplugged is not there.
    std::vector<UsbInterface> interfaces;
    std::string why;
    {
        SimulatedPort probe(state, nullptr);
        if (!probe.enumerate(interfaces, why) || interfaces.empty()) {
            fprintf(stderr, "kernel_camera: no camera in %s %s\n", state.c_str(), why.c_str());
            return 125;
        }
    }
    std::string loadError;
    std::optional<sim::json> file = sim::load_state(state, loadError);
    for (size_t k = 0; k < interfaces.size(); k++) {
        if (k > 0 && interfaces[k].port == interfaces[k - 1].port) continue;
        Camera& camera = cameras.emplace_back();
        camera.port =
            std::make_unique<SimulatedPort>(state, trace.empty() ? nullptr : trace.c_str());
        std::vector<UsbInterface> again;
        if (!camera.port->enumerate(again, why) || !camera.port->open(k, why)) {
            fprintf(stderr, "kernel_camera: cannot open camera %zu of %s\n", k, state.c_str());
            return 125;
        }
        sim::json* described = file ? sim::camera_at_port(*file, interfaces[k].port) : nullptr;
        if (described) camera.uvcVersion = sim::uvc_version(*described);
        camera.driver = std::make_unique<kernel::UvcDriver>(*camera.port, interfaces[k].number,
                                                            interfaces[k].port, camera.uvcVersion);
        camera.interface = interfaces[k];
        camera.usbfsBusy = busy;
        if (described) camera.driver->setNodeFault(described->value("node_fault", ""));
        camera.driver->setKernel(kernel);
    }

    UMockdevTestbed* testbed = umockdev_testbed_new();
    GError* error = nullptr;
    for (size_t k = 0; k < cameras.size(); k++) {
        if (!plug(testbed, k, taken, &error)) {
            fprintf(stderr, "kernel_camera: %s\n", error->message);
            return 125;
        }
    }
    if (!fifo.empty()) std::thread(control, testbed, fifo).detach();

    if (nodeMode >= 0) {
        std::string root = umockdev_testbed_get_root_dir(testbed);
        const group* video = getgrnam("video");
        bool done = chmod(root.c_str(), 0755) == 0 &&
                    chmod((root + "/dev/video0").c_str(), static_cast<mode_t>(nodeMode)) == 0 &&
                    chown((root + "/dev/video0").c_str(), 0, video ? video->gr_gid : 0) == 0;
        // The other cameras' nodes are open to everyone.
        for (size_t k = 0; done && k < cameras.size(); k++) {
            std::string name = "/dev/video" + std::to_string(k);
            done = chmod((root + "/ioctl" + name).c_str(), 0777) == 0 &&
                   (k == 0 || chmod((root + name).c_str(), 0666) == 0);
        }
        if (!done) {
            fprintf(stderr, "kernel_camera: %s: %s\n", root.c_str(), strerror(errno));
            return 125;
        }
    }

    pid_t child = fork();
    if (child == 0) {
        execvp(argv[i + 1], argv + i + 1);
        fprintf(stderr, "kernel_camera: cannot run %s: %s\n", argv[i + 1], strerror(errno));
        _exit(127);
    }
    // Ending this ends the command too: nothing is left running outside
    // the testbed.
    static pid_t running = child;
    struct sigaction pass = {};
    pass.sa_handler = [](int signal) { kill(running, signal); };
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &pass, nullptr);
    // The testbed answers ioctls on its own thread while this one waits.
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    g_object_unref(testbed);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
