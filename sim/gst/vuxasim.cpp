// GStreamer plugin "vuxasim": the simulated camera as a video device.
//
// While VUXA_SIMULATOR names a state file, the device provider offers one
// "Video/Source" device, "Vuxa Core (simulated)", for each connected camera
// in it, and withdraws it when the file says unplugged. A device's path is
// what vuxactl reports as the camera's node: "vuxa-sim:PATH", and for a file
// of several cameras "vuxa-sim:PATH#ID". Its element, vuxasimsrc, produces a
// live 1280x720 BGRx picture at 30 fps that follows that camera's controls.
#include <glib/gstdio.h>
#include <gst/base/gstpushsrc.h>
#include <gst/gst.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "scene.h"
#include "sim_state.h"
#include "usb_port.h"

namespace {

// Has to agree with the framerate in CAPS: timestamps are computed from this number, while
// consumers are told the one in the text.
constexpr int FPS = 30;
// Width and height must match the scene's FRAME_WIDTH and FRAME_HEIGHT, from which the buffers are
// sized. The pad and the device both announce these caps.
const char CAPS[] = "video/x-raw, format=BGRx, width=1280, height=720, framerate=30/1";
const char DEVICE_NAME[] = "Vuxa Core (simulated)";

// ---- reading the state file

bool connected(const sim::json& camera) {
    // A camera that says nothing of "connected" counts as plugged in; one without interfaces
    // cannot be discovered and counts as absent.
    if (!camera.value("connected", true) || !camera.contains("interfaces")) return false;
    for (const auto& it : camera["interfaces"]) {
        std::string name = it["name"].get<std::string>();
        // The discovery rule vuxactl applies.
        if (it["vendor"] == VUXA_VENDOR_ID && it["class"] == USB_CLASS_VIDEO &&
            it["subclass"] == USB_SUBCLASS_VIDEO_CONTROL &&
            g_ascii_strncasecmp(name.c_str(), "vuxa", 4) == 0)
            return true;
    }
    return false;
}

// The connected cameras of a state file, by port; one empty name for a file
// that is itself the camera.
std::vector<std::string> connectedCameras(const std::string& path) {
    // A file that cannot be loaded yields no cameras, so the provider's next pass withdraws the
    // devices it was offering.
    std::string error;
    auto state = sim::load_state(path, error);
    std::vector<std::string> ids;
    if (!state) return ids;
    // The presence of "cameras", not their number, decides the naming: a list of one camera still
    // gives that camera its port as id.
    bool several = state->contains("cameras");
    for (size_t i = 0; i < sim::camera_count(*state); i++)
        if (connected(sim::camera_at(*state, i)))
            ids.push_back(several ? sim::camera_port(sim::camera_at(*state, i), i) : "");
    return ids;
}

// With an empty id the result is `state` itself, so it is valid only as long as the caller keeps
// that document. Callers check for null, as an id may have left the file.
const sim::json* cameraIn(sim::json& state, const std::string& id) {
    return id.empty() ? &state : sim::camera_at_port(state, id);
}

// The first control with this unit and selector wins. `index` matters for array values alone: with
// a "cur" of [36000, -7200], index 1 gives -7200, while a plain number is returned whatever the
// index. An array must hold the index asked for.
int cur(const sim::json& state, int unit, int selector, int index, int fallback) {
    if (!state.contains("controls")) return fallback;
    for (const auto& c : state["controls"]) {
        if (c["unit"] != unit || c["selector"] != selector) continue;
        const auto& v = c["cur"];
        return static_cast<int>(v.is_array() ? v[index].get<int64_t>() : v.get<int64_t>());
    }
    return fallback;
}

// Starts from Look's defaults and hands each one back as the fallback, so a control missing from
// the file leaves its part of the picture neutral, such as contrast at 50.
sim::Look lookOf(const sim::json& s) {
    sim::Look l;
    l.zoom = cur(s, 1, 0x0B, 0, l.zoom);
    l.lens = cur(s, 10, 0x02, 0, l.lens);
    // Pan and tilt are one control with two values, told apart by index.
    l.pan = cur(s, 1, 0x0D, 0, l.pan);
    l.tilt = cur(s, 1, 0x0D, 1, l.tilt);
    l.brightness = cur(s, 5, 0x02, 0, l.brightness);
    l.contrast = cur(s, 5, 0x03, 0, l.contrast);
    l.saturation = cur(s, 5, 0x07, 0, l.saturation);
    // The fallback of 1 keeps automatic mode on when the control is missing, as in Look's own
    // default.
    l.wbAuto = cur(s, 5, 0x0B, 0, 1) != 0;
    l.kelvin = cur(s, 5, 0x0A, 0, l.kelvin);
    l.focusAuto = cur(s, 1, 0x08, 0, 1) != 0;
    l.focus = cur(s, 1, 0x06, 0, l.focus);
    return l;
}

}  // namespace

// ---- the source element

G_BEGIN_DECLS
#define VUXA_TYPE_SIM_SRC (vuxa_sim_src_get_type())
G_DECLARE_FINAL_TYPE(VuxaSimSrc, vuxa_sim_src, VUXA, SIM_SRC, GstPushSrc)
G_END_DECLS

struct _VuxaSimSrc {
    // The parent instance has to come first: GObject casts between the two types by the same
    // address.
    GstPushSrc parent;
    gchar* state;
    gchar* camera;  // the camera's id in a file of several
    // Made by the first start and kept across restarts until finalize, because building the
    // backdrop is costly.
    sim::Scene* scene;
    sim::Look look;
    // Identity of the file last loaded successfully, compared by follow_state.
    struct stat seen;
    // Frames made since start; it drives both the timestamps and the moving ball.
    guint64 frame;
    GstClockTime offset;  // running time of the first frame
};

G_DEFINE_TYPE(VuxaSimSrc, vuxa_sim_src, GST_TYPE_PUSH_SRC)

enum { PROP_0, PROP_STATE, PROP_CAMERA };

// A single pad that exists from the start, with one fixed format, so there is nothing to
// negotiate.
static GstStaticPadTemplate src_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(CAPS));

static void vuxa_sim_src_set_property(GObject* object, guint id, const GValue* value,
                                      GParamSpec* pspec) {
    VuxaSimSrc* self = VUXA_SIM_SRC(object);
    if (id != PROP_STATE && id != PROP_CAMERA) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
        return;
    }
    // Both properties are strings owned by the element. The old one is freed before the copy
    // replaces it; g_free accepts the null of a first set.
    gchar** field = id == PROP_STATE ? &self->state : &self->camera;
    g_free(*field);
    *field = g_value_dup_string(value);
}

static void vuxa_sim_src_get_property(GObject* object, guint id, GValue* value, GParamSpec* pspec) {
    if (id != PROP_STATE && id != PROP_CAMERA) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
        return;
    }
    g_value_set_string(
        value, id == PROP_STATE ? VUXA_SIM_SRC(object)->state : VUXA_SIM_SRC(object)->camera);
}

// Works for an element that never started, since g_free and delete accept null. The parent's
// finalize comes last because it releases the instance itself.
static void vuxa_sim_src_finalize(GObject* object) {
    VuxaSimSrc* self = VUXA_SIM_SRC(object);
    g_free(self->state);
    g_free(self->camera);
    delete self->scene;
    G_OBJECT_CLASS(vuxa_sim_src_parent_class)->finalize(object);
}

// Present while a stream of the camera's picture runs: the device's own
// record of its consumer, for tests to look at.
static std::string showing_path(VuxaSimSrc* self) {
    // Needs a state path, which both callers check first. State "/run/cam.json" with camera "a"
    // gives "/run/cam.json.showing.a"; a null or empty camera leaves the last part off.
    return std::string(self->state) + ".showing" +
           (self->camera && *self->camera ? std::string(".") + self->camera : std::string());
}

static gboolean vuxa_sim_src_start(GstBaseSrc* base) {
    VuxaSimSrc* self = VUXA_SIM_SRC(base);
    if (self->state) {
        // Another program holding the picture: the start fails as a busy
        // V4L2 node's does.
        std::string error;
        // A file that cannot be loaded, or lacks this camera, does not stop the start: the picture
        // then begins with the look already held.
        if (auto state = sim::load_state(self->state, error)) {
            const sim::json* camera = cameraIn(*state, self->camera ? self->camera : "");
            if (camera && camera->value("picture_taken", false)) {
                GST_ELEMENT_ERROR(self, RESOURCE, BUSY, ("Device is busy"),
                                  ("another program shows the simulated camera's picture"));
                return FALSE;
            }
        }
        // Written after the busy check, so a refused start leaves no marker. The result is
        // ignored: failing to write it does not stop the stream.
        g_file_set_contents(showing_path(self).c_str(), "", 0, nullptr);
    }
    if (!self->scene) self->scene = new sim::Scene();
    self->frame = 0;
    // Makes the next create measure the running time afresh, so a restarted stream does not reuse
    // the old offset.
    self->offset = GST_CLOCK_TIME_NONE;
    // A zeroed record matches no real file, so the first frame reads the controls before it is
    // rendered.
    self->seen = {};
    return TRUE;
}

static gboolean vuxa_sim_src_stop(GstBaseSrc* base) {
    VuxaSimSrc* self = VUXA_SIM_SRC(base);
    // The name is built again from the properties, so they have to stay the same between start and
    // stop for this to find the file start wrote.
    if (self->state) g_unlink(showing_path(self).c_str());
    return TRUE;
}

// Reads the controls again only when the file has changed.
static void follow_state(VuxaSimSrc* self) {
    if (!self->state) return;
    struct stat now = {};
    // While the file is missing, the last look stays on screen.
    if (stat(self->state, &now) != 0) return;
    // The inode catches a file replaced by a rename, the nanoseconds and size catch quick edits in
    // place.
    if (now.st_ino == self->seen.st_ino && now.st_mtim.tv_sec == self->seen.st_mtim.tv_sec &&
        now.st_mtim.tv_nsec == self->seen.st_mtim.tv_nsec && now.st_size == self->seen.st_size)
        return;
    std::string error;
    // `seen` moves on only after a successful load, so a half-written file is tried again at the
    // next frame. It holds the stat taken before the load, so a change made during the load is
    // noticed too.
    if (auto state = sim::load_state(self->state, error)) {
        if (const sim::json* camera = cameraIn(*state, self->camera ? self->camera : ""))
            self->look = lookOf(*camera);
        self->seen = now;
    }
}

static GstFlowReturn vuxa_sim_src_create(GstPushSrc* push, GstBuffer** out) {
    VuxaSimSrc* self = VUXA_SIM_SRC(push);
    GstElement* element = GST_ELEMENT(push);
    // The first frame is stamped with the current running time, so a source started late in a
    // playing pipeline is not behind. With the clock at 105 s and a base time of 100 s, frame 0 is
    // at 5 s and frame 60 at 7 s. The comparison keeps the unsigned difference from wrapping, and
    // without a clock the offset is 0.
    if (!GST_CLOCK_TIME_IS_VALID(self->offset)) {
        self->offset = 0;
        if (GstClock* clock = gst_element_get_clock(element)) {
            GstClockTime now = gst_clock_get_time(clock);
            GstClockTime base = gst_element_get_base_time(element);
            self->offset = now > base ? now - base : 0;
            gst_object_unref(clock);
        }
    }
    follow_state(self);
    // Four bytes a pixel, 1280 * 720 * 4 = 3686400, which is exactly what render fills.
    GstBuffer* buffer =
        gst_buffer_new_allocate(nullptr, sim::FRAME_WIDTH * sim::FRAME_HEIGHT * 4, nullptr);
    GstMapInfo map;
    // On failure the buffer is still owned here and has to be released; `out` is left untouched.
    if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        gst_buffer_unref(buffer);
        return GST_FLOW_ERROR;
    }
    self->scene->render(self->look, self->frame, map.data);
    gst_buffer_unmap(buffer, &map);
    // Scaled from the frame number, not summed from durations, so rounding does not pile up: frame
    // 3 falls on 100000000 ns, where three durations of 33333333 would give 99999999.
    GST_BUFFER_PTS(buffer) = self->offset + gst_util_uint64_scale(self->frame, GST_SECOND, FPS);
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(1, GST_SECOND, FPS);
    // The buffer carries the number of the frame just rendered; the count moves on afterwards.
    GST_BUFFER_OFFSET(buffer) = self->frame++;
    *out = buffer;
    return GST_FLOW_OK;
}

// A live source: the base class waits for each frame's time on the clock.
static void vuxa_sim_src_get_times(GstBaseSrc*, GstBuffer* buffer, GstClockTime* start,
                                   GstClockTime* end) {
    *start = GST_BUFFER_PTS(buffer);
    *end = *start + GST_BUFFER_DURATION(buffer);
}

static void vuxa_sim_src_class_init(VuxaSimSrcClass* klass) {
    GObjectClass* object = G_OBJECT_CLASS(klass);
    // The accessors have to be set before the properties are installed, as GObject refuses a
    // readable or writable property without them.
    object->set_property = vuxa_sim_src_set_property;
    object->get_property = vuxa_sim_src_get_property;
    object->finalize = vuxa_sim_src_finalize;
    g_object_class_install_property(
        object, PROP_STATE,
        g_param_spec_string("state", "State file", "The simulated camera's state file", nullptr,
                            static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
    g_object_class_install_property(
        object, PROP_CAMERA,
        g_param_spec_string("camera", "Camera", "The camera's id in a file of several", nullptr,
                            static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(element, "Vuxa simulated camera", "Source/Video",
                                          "The simulated Vuxa camera's picture", "Vuxa Control");
    gst_element_class_add_static_pad_template(element, &src_template);
    // The base class calls these while it runs the stream; create sits on the push source class,
    // which asks it for one buffer at a time.
    GST_BASE_SRC_CLASS(klass)->start = vuxa_sim_src_start;
    GST_BASE_SRC_CLASS(klass)->stop = vuxa_sim_src_stop;
    GST_BASE_SRC_CLASS(klass)->get_times = vuxa_sim_src_get_times;
    GST_PUSH_SRC_CLASS(klass)->create = vuxa_sim_src_create;
}

static void vuxa_sim_src_init(VuxaSimSrc* self) {
    self->state = nullptr;
    self->camera = nullptr;
    self->scene = nullptr;
    self->look = sim::Look();
    // As a live source it makes no frames while paused, and timestamps in nanoseconds need the
    // time format set below.
    gst_base_src_set_live(GST_BASE_SRC(self), TRUE);
    gst_base_src_set_format(GST_BASE_SRC(self), GST_FORMAT_TIME);
}

// ---- the device

G_BEGIN_DECLS
#define VUXA_TYPE_SIM_DEVICE (vuxa_sim_device_get_type())
G_DECLARE_FINAL_TYPE(VuxaSimDevice, vuxa_sim_device, VUXA, SIM_DEVICE, GstDevice)
G_END_DECLS

struct _VuxaSimDevice {
    // Carries the two strings that create_element passes on; it holds no picture and opens no
    // file.
    GstDevice parent;
    gchar* state;
    gchar* camera;
};

G_DEFINE_TYPE(VuxaSimDevice, vuxa_sim_device, GST_TYPE_DEVICE)

static GstElement* vuxa_sim_device_create_element(GstDevice* device, const gchar* name) {
    // The name has to match the one plugin_init registers. Without that factory the result is null
    // and is returned as such. The camera may be an empty string, which the element treats like
    // null.
    GstElement* src = gst_element_factory_make("vuxasimsrc", name);
    if (src)
        g_object_set(src, "state", VUXA_SIM_DEVICE(device)->state, "camera",
                     VUXA_SIM_DEVICE(device)->camera, nullptr);
    return src;
}

static void vuxa_sim_device_finalize(GObject* object) {
    g_free(VUXA_SIM_DEVICE(object)->state);
    g_free(VUXA_SIM_DEVICE(object)->camera);
    G_OBJECT_CLASS(vuxa_sim_device_parent_class)->finalize(object);
}

static void vuxa_sim_device_class_init(VuxaSimDeviceClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = vuxa_sim_device_finalize;
    GST_DEVICE_CLASS(klass)->create_element = vuxa_sim_device_create_element;
}

static void vuxa_sim_device_init(VuxaSimDevice* self) {
    self->state = nullptr;
    self->camera = nullptr;
}

// Returns a floating reference, which probe and follow each take over in their own way.
static GstDevice* make_device(const std::string& state, const std::string& camera) {
    GstCaps* caps = gst_caps_from_string(CAPS);
    std::string path = "vuxa-sim:" + state + (camera.empty() ? "" : "#" + camera);
    GstStructure* props =
        gst_structure_new("vuxasim-properties", "device.path", G_TYPE_STRING, path.c_str(),
                          "is-default", G_TYPE_BOOLEAN, FALSE, nullptr);
    auto* device = static_cast<VuxaSimDevice*>(
        g_object_new(VUXA_TYPE_SIM_DEVICE, "display-name", DEVICE_NAME, "caps", caps,
                     "device-class", "Video/Source", "properties", props, nullptr));
    // Plain fields, filled in after construction, so the device must not be handed out before this
    // point.
    device->state = g_strdup(state.c_str());
    device->camera = g_strdup(camera.c_str());
    // The device keeps its own reference to the caps and its own copy of the properties, so the
    // local ones are released.
    gst_caps_unref(caps);
    gst_structure_free(props);
    return GST_DEVICE(device);
}

// ---- the device provider

G_BEGIN_DECLS
#define VUXA_TYPE_SIM_PROVIDER (vuxa_sim_provider_get_type())
G_DECLARE_FINAL_TYPE(VuxaSimProvider, vuxa_sim_provider, VUXA, SIM_PROVIDER, GstDeviceProvider)
G_END_DECLS

struct _VuxaSimProvider {
    GstDeviceProvider parent;
    // Null while no thread runs, which lets stop skip the join.
    GThread* watcher;
    // Pointers, because GObject hands out zeroed memory and runs no C++ constructors: init creates
    // these two objects and finalize deletes them.
    std::atomic<bool>* running;
    std::map<std::string, GstDevice*>* devices;  // offered now, by camera id
};

G_DEFINE_TYPE(VuxaSimProvider, vuxa_sim_provider, GST_TYPE_DEVICE_PROVIDER)

static std::string state_path() {
    // An unset variable gives an empty path, which means no devices.
    const char* path = g_getenv("VUXA_SIMULATOR");
    return path ? path : "";
}

// Makes fresh devices without touching the provider's map. Sinking the floating reference leaves
// the list's receiver owning one reference to each device.
static GList* vuxa_sim_provider_probe(GstDeviceProvider*) {
    std::string path = state_path();
    GList* devices = nullptr;
    if (path.empty()) return devices;
    for (const std::string& id : connectedCameras(path))
        devices = g_list_append(devices, gst_object_ref_sink(make_device(path, id)));
    return devices;
}

// Devices come and go with the cameras' "connected".
static void follow(VuxaSimProvider* self, const std::string& path) {
    // Compares by id, so a camera that stays keeps the same device object. With a and b offered
    // and b and c present, a is withdrawn, b is left alone and c is added.
    std::vector<std::string> present;
    if (!path.empty()) present = connectedCameras(path);
    auto& devices = *self->devices;
    for (auto it = devices.begin(); it != devices.end();) {
        if (std::find(present.begin(), present.end(), it->first) != present.end()) {
            ++it;
            continue;
        }
        // Withdrawn first, then the map's reference is dropped, so the device is still alive while
        // listeners are told. erase returns the next valid iterator.
        gst_device_provider_device_remove(GST_DEVICE_PROVIDER(self), it->second);
        gst_object_unref(it->second);
        it = devices.erase(it);
    }
    for (const std::string& id : present) {
        if (devices.count(id)) continue;
        // The extra reference belongs to the map; the provider takes over the floating one when
        // the device is added.
        GstDevice* device = GST_DEVICE(gst_object_ref(make_device(path, id)));
        devices[id] = device;
        gst_device_provider_device_add(GST_DEVICE_PROVIDER(self), device);
    }
}

static gpointer watch(gpointer data) {
    auto* self = static_cast<VuxaSimProvider*>(data);
    // Read once, so a later change of the variable has no effect until the provider starts again.
    std::string path = state_path();
    while (self->running->load()) {
        follow(self, path);
        // A change in the file shows up after about 200 ms, and stop may wait that long for the
        // thread to end.
        g_usleep(200 * 1000);
    }
    return nullptr;
}

static gboolean vuxa_sim_provider_start(GstDeviceProvider* provider) {
    VuxaSimProvider* self = VUXA_SIM_PROVIDER(provider);
    // The cameras there now are listed by the time start returns, as V4L2's
    // provider does: a monitor looked at right after its start finds them.
    follow(self, state_path());
    // Set before the thread exists, or its loop could end at once. The first follow is over by
    // now, so two threads do not use the map together and it needs no lock.
    self->running->store(true);
    self->watcher = g_thread_new("vuxa.sim.watch", watch, self);
    return TRUE;
}

static void vuxa_sim_provider_stop(GstDeviceProvider* provider) {
    VuxaSimProvider* self = VUXA_SIM_PROVIDER(provider);
    // Flag, then join, then the map: once the thread has ended nothing else changes the devices,
    // and the emptied map lets a new start announce them again.
    self->running->store(false);
    if (self->watcher) g_thread_join(self->watcher);
    self->watcher = nullptr;
    for (auto& [id, device] : *self->devices) {
        gst_device_provider_device_remove(provider, device);
        gst_object_unref(device);
    }
    self->devices->clear();
}

// The watcher reads both objects, so it must have been joined by stop before they are deleted.
static void vuxa_sim_provider_finalize(GObject* object) {
    delete VUXA_SIM_PROVIDER(object)->running;
    delete VUXA_SIM_PROVIDER(object)->devices;
    G_OBJECT_CLASS(vuxa_sim_provider_parent_class)->finalize(object);
}

// start and stop serve a monitor that follows changes, probe a one-time listing. The
// "Video/Source" class is what monitors filter on and matches the class given to the devices.
static void vuxa_sim_provider_class_init(VuxaSimProviderClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = vuxa_sim_provider_finalize;
    GstDeviceProviderClass* provider = GST_DEVICE_PROVIDER_CLASS(klass);
    provider->probe = vuxa_sim_provider_probe;
    provider->start = vuxa_sim_provider_start;
    provider->stop = vuxa_sim_provider_stop;
    gst_device_provider_class_set_static_metadata(provider, "Vuxa simulated camera", "Video/Source",
                                                  "Offers the simulated Vuxa camera",
                                                  "Vuxa Control");
}

static void vuxa_sim_provider_init(VuxaSimProvider* self) {
    self->watcher = nullptr;
    self->running = new std::atomic<bool>(false);
    self->devices = new std::map<std::string, GstDevice*>();
}

// The element comes first, since the devices create it by name. Its rank of none keeps it from
// being picked automatically, while the provider needs a rank for device monitors to use it. If
// the first registration fails the second is not tried.
static gboolean plugin_init(GstPlugin* plugin) {
    return gst_element_register(plugin, "vuxasimsrc", GST_RANK_NONE, VUXA_TYPE_SIM_SRC) &&
           gst_device_provider_register(plugin, "vuxasimdeviceprovider", GST_RANK_PRIMARY,
                                        VUXA_TYPE_SIM_PROVIDER);
}

// GST_PLUGIN_DEFINE expands this name, so it has to be defined before it.
#define PACKAGE "vuxasim"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, vuxasim,
                  "The simulated Vuxa camera as a video device", plugin_init, "1.0", "Proprietary",
                  "Vuxa Control", "https://vuxa.invalid/")
