// The simulated camera on the USB wire: each camera of a state file is
// plugged into the kernel's virtual host controller (vhci_hcd) through a
// connected socket, and every URB the kernel sends it is answered here in
// the USB/IP protocol: enumeration from the Vuxa's descriptors, the UVC
// class requests from the simulated camera's state (values and faults
// alike, read afresh whenever the file changes), the streaming interface's
// probe and commit controls, and frames on its bulk endpoint. A camera
// whose "connected" turns false is unplugged, and plugged in again when it
// turns true. Runs until it is ended.
//   usbip_camera STATE
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "descriptors.h"
#include "sim_state.h"
#include "simulated_port.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* VHCI = "/sys/devices/platform/vhci_hcd.0";
constexpr uint32_t USB_SPEED_HIGH = 3;

enum : uint32_t { CMD_SUBMIT = 1, CMD_UNLINK = 2, RET_SUBMIT = 3, RET_UNLINK = 4 };

// Every USB/IP header is 48 bytes, big-endian words.
struct Header {
    uint32_t command, seqnum, devid, direction, ep;
    uint32_t word[5];  // submit: flags, length, start frame, packets, interval
    uint8_t setup[8];
};

bool read_full(int fd, void* buf, size_t n) {
    auto* p = static_cast<uint8_t*>(buf);
    while (n > 0) {
        ssize_t r = ::read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool write_full(int fd, const void* buf, size_t n) {
    const auto* p = static_cast<const uint8_t*>(buf);
    while (n > 0) {
        ssize_t r = ::write(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

struct Camera {
    std::string port;  // "1-K": plugged into the virtual controller's port K
    int fd = -1;       // our end of the socket; -1 while unplugged
    std::unique_ptr<SimulatedPort> uvc;
    sim::DeviceFacts facts;
    std::vector<uint8_t> probe;     // the streaming interface's probe (and commit) value
    std::set<uint32_t> unanswered;  // control requests the camera leaves hanging
    std::deque<std::pair<uint32_t, uint32_t>> bulk;  // frames asked for: seqnum, length
    std::vector<uint8_t> payload;                    // the frame being sent
    size_t sent = 0;
    uint8_t fid = 0;
    Clock::time_point next_frame{};
    // The status endpoint: the host's pending interrupt transfers, the
    // packets waiting for one, and what each moving control said last.
    std::deque<uint32_t> status;
    std::deque<std::vector<uint8_t>> said;
    std::map<std::pair<int, int>, std::vector<uint8_t>> last;
};

int vhci_port(const std::string& port) {
    unsigned bus = 0, number = 0;
    char tail;
    if (sscanf(port.c_str(), "%u-%u%c", &bus, &number, &tail) != 2 || bus != 1 || number < 1 ||
        number > 15)
        return -1;
    return static_cast<int>(number) - 1;
}

std::vector<uint8_t> default_probe(uint16_t uvc) {
    std::vector<uint8_t> p(sim::probe_length(uvc), 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) p[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    p[0] = 1;  // bmHint: the frame interval
    p[2] = 1;  // bFormatIndex
    p[3] = 1;  // bFrameIndex
    put32(4, sim::FRAME_INTERVAL);
    put32(18, sim::FRAME_BYTES);
    put32(22, sim::FRAME_BYTES + 2);  // a whole frame and its header in one payload
    if (p.size() > 26) put32(26, 48000000);
    return p;
}

void reply(Camera& cam, uint32_t seqnum, int32_t status, const uint8_t* data, uint32_t length) {
    uint32_t out[12] = {htonl(RET_SUBMIT),
                        htonl(seqnum),
                        0,
                        0,
                        0,
                        htonl(static_cast<uint32_t>(status)),
                        htonl(length),
                        0,
                        0,
                        0,
                        0,
                        0};
    std::vector<uint8_t> message(reinterpret_cast<uint8_t*>(out),
                                 reinterpret_cast<uint8_t*>(out) + 48);
    if (data && length) message.insert(message.end(), data, data + length);
    write_full(cam.fd, message.data(), message.size());
}

void unplug(Camera& cam) {
    if (cam.fd < 0) return;
    ::close(cam.fd);  // the controller sees the wire go dead and drops the device
    cam.fd = -1;
    cam.uvc.reset();
    cam.unanswered.clear();
    cam.bulk.clear();
    cam.payload.clear();
    cam.status.clear();
    cam.said.clear();
    cam.last.clear();
    fprintf(stderr, "usbip_camera: %s unplugged\n", cam.port.c_str());
}

// Plugs in `camera`, as the state file at `state_path` describes it now.
bool plug(Camera& cam, const std::string& state_path, const sim::json& camera) {
    int port = vhci_port(cam.port);
    if (port < 0) {
        fprintf(stderr, "usbip_camera: port %s cannot be reached (1-1 to 1-15 only)\n",
                cam.port.c_str());
        return false;
    }
    auto uvc = std::make_unique<SimulatedPort>(state_path, nullptr);
    uvc->answer_at_once();
    std::vector<UsbInterface> listed;
    std::string error;
    if (!uvc->enumerate(listed, error)) return false;
    size_t at = 0;
    while (at < listed.size() && listed[at].port != cam.port) at++;
    if (at == listed.size() || !uvc->open(at, error)) return false;
    cam.facts = sim::device_facts(camera);
    cam.probe = default_probe(cam.facts.uvc_version);
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    // A port the controller has just let go of may take a moment to be free.
    char line[64];
    snprintf(line, sizeof line, "%d %d %u %u", port, pair[1], (1u << 16) | (port + 2),
             USB_SPEED_HIGH);
    bool attached = false;
    for (int attempt = 0; attempt < 100 && !attached; attempt++) {
        int fd = ::open((std::string(VHCI) + "/attach").c_str(), O_WRONLY | O_CLOEXEC);
        attached = fd >= 0 && ::write(fd, line, strlen(line)) == static_cast<ssize_t>(strlen(line));
        if (fd >= 0) ::close(fd);
        if (!attached) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::close(pair[1]);  // the controller holds its own reference
    if (!attached) {
        fprintf(stderr, "usbip_camera: cannot attach %s: %s\n", cam.port.c_str(), strerror(errno));
        ::close(pair[0]);
        return false;
    }
    cam.fd = pair[0];
    cam.uvc = std::move(uvc);
    fprintf(stderr, "usbip_camera: %s plugged in\n", cam.port.c_str());
    return true;
}

// A standard request on the default pipe; returns the status.
int32_t standard(Camera& cam, const uint8_t* s, std::vector<uint8_t>& answer) {
    uint8_t request = s[1];
    uint16_t value = static_cast<uint16_t>(s[2] | s[3] << 8);
    switch (request) {
        case 0x06: {  // GET_DESCRIPTOR
            uint8_t type = value >> 8, index = value & 0xFF;
            if (type == 1) answer = sim::device_descriptor(cam.facts);
            if (type == 2 && index == 0) answer = sim::configuration_descriptor(cam.facts);
            if (type == 3) answer = sim::string_descriptor(cam.facts, index);
            return answer.empty() ? -EPIPE : 0;
        }
        case 0x00:  // GET_STATUS
            answer = {0, 0};
            return 0;
        case 0x08:  // GET_CONFIGURATION
            answer = {1};
            return 0;
        case 0x0A:  // GET_INTERFACE
            answer = {0};
            return 0;
        case 0x01:  // CLEAR_FEATURE
        case 0x03:  // SET_FEATURE
        case 0x05:  // SET_ADDRESS
        case 0x09:  // SET_CONFIGURATION
        case 0x0B:  // SET_INTERFACE
            return 0;
        default:
            return -EPIPE;
    }
}

// The probe and commit controls of the streaming interface: the camera
// offers one format, so whatever the host proposes comes back as it.
int32_t streaming(Camera& cam, const uint8_t* s, std::vector<uint8_t>& answer) {
    uint8_t request = s[1], selector = s[3];
    if (selector != 1 && selector != 2) return -EPIPE;
    switch (request) {
        case 0x01:  // SET_CUR
            if (selector == 2) {
                cam.next_frame = Clock::now();
                cam.payload.clear();
            }
            return 0;
        case 0x81:
        case 0x82:
        case 0x83:
        case 0x87:
            answer = cam.probe;
            return 0;
        case 0x84:  // GET_RES
            answer.assign(cam.probe.size(), 0);
            return 0;
        case 0x85:  // GET_LEN
            answer = {static_cast<uint8_t>(cam.probe.size()), 0};
            return 0;
        case 0x86:  // GET_INFO
            answer = {0x03};
            return 0;
        default:
            return -EPIPE;
    }
}

// One control transfer: answered at once, left hanging (a camera that does
// not answer, until the host unlinks it), or the camera gone.
void control(Camera& cam, uint32_t seqnum, const uint8_t* s, const std::vector<uint8_t>& out) {
    uint8_t type = s[0];
    uint16_t index = static_cast<uint16_t>(s[4] | s[5] << 8);
    uint16_t length = static_cast<uint16_t>(s[6] | s[7] << 8);
    std::vector<uint8_t> answer;
    int32_t status;
    if ((type & 0x60) == 0) {
        status = standard(cam, s, answer);
    } else if ((type & 0x60) == 0x20 && (type & 0x1F) == 1 &&
               (index & 0xFF) == cam.facts.control_interface + 1) {
        status = streaming(cam, s, answer);
    } else {
        std::vector<uint8_t> data(std::max<size_t>(length, 8), 0);
        if (!(type & 0x80)) std::copy(out.begin(), out.end(), data.begin());
        uint32_t got = cam.uvc->control_request(type, s[1], static_cast<uint16_t>(s[2] | s[3] << 8),
                                                index, length, data.data());
        switch (got) {
            case 0:
                if (type & 0x80) answer.assign(data.begin(), data.begin() + length);
                status = 0;
                break;
            case SimulatedPort::SHORT:
                answer.assign(data.begin(), data.begin() + (length > 0 ? length - 1 : 0));
                status = 0;
                break;
            case SimulatedPort::TIMED_OUT:
                cam.unanswered.insert(seqnum);
                return;
            case SimulatedPort::GONE:
                unplug(cam);
                return;
            default:
                status = -EPIPE;
        }
    }
    if (type & 0x80) {
        if (answer.size() > length) answer.resize(length);
        reply(cam, seqnum, status, answer.data(), static_cast<uint32_t>(answer.size()));
    } else {
        reply(cam, seqnum, status, nullptr, status == 0 ? length : 0);
    }
}

// Reads and answers one command from the controller; false when the wire is dead.
bool serve(Camera& cam) {
    uint32_t raw[12];
    if (!read_full(cam.fd, raw, sizeof raw)) return false;
    Header h{};
    h.command = ntohl(raw[0]);
    h.seqnum = ntohl(raw[1]);
    h.direction = ntohl(raw[3]);
    h.ep = ntohl(raw[4]);
    for (int i = 0; i < 5; i++) h.word[i] = ntohl(raw[5 + i]);
    memcpy(h.setup, &raw[10], 8);
    if (h.command == CMD_UNLINK) {
        uint32_t target = h.word[0];
        bool pending = cam.unanswered.erase(target) > 0;
        for (auto it = cam.bulk.begin(); it != cam.bulk.end(); ++it)
            if (it->first == target) {
                cam.bulk.erase(it);
                pending = true;
                break;
            }
        for (auto it = cam.status.begin(); it != cam.status.end(); ++it)
            if (*it == target) {
                cam.status.erase(it);
                pending = true;
                break;
            }
        uint32_t out[12] = {htonl(RET_UNLINK),
                            htonl(h.seqnum),
                            0,
                            0,
                            0,
                            htonl(static_cast<uint32_t>(pending ? -ECONNRESET : 0))};
        return write_full(cam.fd, out, sizeof out);
    }
    if (h.command != CMD_SUBMIT) return false;
    uint32_t length = h.word[1];
    if (length > (1u << 20)) return false;
    std::vector<uint8_t> out;
    if (h.direction == 0 && length > 0) {
        out.resize(length);
        if (!read_full(cam.fd, out.data(), length)) return false;
    }
    if (h.ep == 0)
        control(cam, h.seqnum, h.setup, out);
    else if (h.ep == (sim::STREAMING_ENDPOINT & 0x0F) && h.direction == 1)
        cam.bulk.emplace_back(h.seqnum, length);
    else if (cam.facts.status_endpoint && h.ep == (sim::STATUS_ENDPOINT & 0x0F) && h.direction == 1)
        cam.status.push_back(h.seqnum);
    else
        reply(cam, h.seqnum, -EPIPE, nullptr, 0);
    return cam.fd >= 0;
}

// Frames, one payload each (a two-byte header, then the picture), spread
// over as many bulk transfers as the host asks for; a shorter last one ends
// the payload.
void stream(Camera& cam, Clock::time_point now) {
    while (cam.fd >= 0 && !cam.bulk.empty()) {
        if (cam.payload.empty()) {
            if (now < cam.next_frame) return;
            cam.next_frame = now + std::chrono::microseconds(sim::FRAME_INTERVAL / 10);
            cam.fid ^= 1;
            cam.payload.assign(sim::FRAME_BYTES + 2, 0);
            cam.payload[0] = 2;
            cam.payload[1] =
                static_cast<uint8_t>(0x80 | 0x02 | cam.fid);  // end of header, of frame
            // A grey picture with a green band, so a frame is seen to be one.
            for (size_t i = 2; i + 3 < cam.payload.size(); i += 4) {
                size_t row = (i - 2) / (sim::FRAME_WIDTH * 2);
                bool band = row > sim::FRAME_HEIGHT / 3 && row < 2 * sim::FRAME_HEIGHT / 3;
                cam.payload[i] = cam.payload[i + 2] = band ? 145 : 128;
                cam.payload[i + 1] = band ? 54 : 128;
                cam.payload[i + 3] = band ? 34 : 128;
            }
            cam.sent = 0;
        }
        auto [seqnum, length] = cam.bulk.front();
        cam.bulk.pop_front();
        size_t n = std::min<size_t>(length, cam.payload.size() - cam.sent);
        reply(cam, seqnum, 0, cam.payload.data() + cam.sent, static_cast<uint32_t>(n));
        cam.sent += n;
        if (cam.sent == cam.payload.size()) cam.payload.clear();
    }
}

// The status endpoint, as a UVC camera's: a control whose value its
// automatic mode moved is said in a packet of its own (status type 1, the
// unit, event 0, the selector, attribute 0: the value; then the value).
void report(Camera& cam) {
    if (cam.fd < 0 || !cam.facts.status_endpoint) return;
    if (cam.said.empty())
        for (auto [unit, selector, size] : sim::MOVING_CONTROLS) {
            std::vector<uint8_t> value(size);
            uint16_t index = static_cast<uint16_t>(unit << 8 | cam.facts.control_interface);
            if (cam.uvc->control_request(0xA1, 0x81, static_cast<uint16_t>(selector << 8), index,
                                         size, value.data()) != 0)
                continue;
            auto [known, first] = cam.last.try_emplace({unit, selector}, value);
            if (first || known->second == value) continue;
            known->second = value;
            std::vector<uint8_t> packet = {0x01, static_cast<uint8_t>(unit), 0x00,
                                           static_cast<uint8_t>(selector), 0x00};
            packet.insert(packet.end(), value.begin(), value.end());
            cam.said.push_back(packet);
        }
    while (!cam.status.empty() && !cam.said.empty()) {
        reply(cam, cam.status.front(), 0, cam.said.front().data(),
              static_cast<uint32_t>(cam.said.front().size()));
        cam.status.pop_front();
        cam.said.pop_front();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: usbip_camera STATE\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    std::string path = argv[1];
    std::string error;
    if (!sim::ensure_state(path, error)) {
        fprintf(stderr, "usbip_camera: %s\n", error.c_str());
        return 1;
    }
    std::vector<Camera> cameras;
    struct stat seen = {};
    for (;;) {
        // Plug and unplug as the file says.
        struct stat now = {};
        if (::stat(path.c_str(), &now) == 0 &&
            (now.st_ino != seen.st_ino || now.st_mtim.tv_nsec != seen.st_mtim.tv_nsec ||
             now.st_mtim.tv_sec != seen.st_mtim.tv_sec || now.st_size != seen.st_size)) {
            seen = now;
            if (auto state = sim::load_state(path, error)) {
                for (size_t i = 0; i < sim::camera_count(*state); i++) {
                    const sim::json& c = sim::camera_at(*state, i);
                    std::string port = sim::camera_port(c, i);
                    Camera* cam = nullptr;
                    for (Camera& known : cameras)
                        if (known.port == port) cam = &known;
                    if (!cam) {
                        cam = &cameras.emplace_back();
                        cam->port = port;
                    }
                    bool wanted = c.value("connected", true) && c.contains("interfaces") &&
                                  !c["interfaces"].empty();
                    if (wanted && cam->fd < 0) plug(*cam, path, c);
                    if (!wanted && cam->fd >= 0) unplug(*cam);
                }
            } else {
                fprintf(stderr, "usbip_camera: %s\n", error.c_str());
            }
        }
        std::vector<pollfd> fds;
        for (Camera& cam : cameras)
            if (cam.fd >= 0) fds.push_back({cam.fd, POLLIN, 0});
        poll(fds.data(), fds.size(), 10);
        for (Camera& cam : cameras) {
            for (const pollfd& p : fds)
                if (p.fd == cam.fd && (p.revents & (POLLIN | POLLHUP | POLLERR)) && !serve(cam))
                    unplug(cam);
            stream(cam, Clock::now());
            report(cam);
        }
    }
}
