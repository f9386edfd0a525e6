// Which Vuxa a run talks to: the cameras a backend lists, grouped and given
// ids every backend agrees on, and the one a run names (or the first).
#include <algorithm>
#include <cstdio>
#include <string>

#include "device_text.h"
#include "failures.h"
#include "vuxactl.h"

static void no_vuxa(const std::string& error) {
    if (!error.empty())
        fail(failures::Code::unusable, {.detail = error});
    else
        fail(failures::Code::no_vuxa);
}

// Every camera's id, unique within one listing and the same on every
// backend: its serial number (as device_text gives it), or its port path
// when it has none or when another attached camera's id would be the same.
static void camera_ids(std::vector<Vuxa>& cameras) {
    for (Vuxa& c : cameras)
        c.info.id = c.info.serial.empty() ? camera_place(c.info) : c.info.serial;
    // Cameras that share an id all fall back to their port paths, and a port
    // path may be yet another camera's serial number: again until no id is
    // shared. Port paths differ, so this ends.
    for (bool changed = true; changed;) {
        changed = false;
        std::vector<bool> shared(cameras.size(), false);
        for (size_t a = 0; a < cameras.size(); a++)
            for (size_t b = a + 1; b < cameras.size(); b++)
                if (cameras[a].info.id == cameras[b].info.id) shared[a] = shared[b] = true;
        for (size_t a = 0; a < cameras.size(); a++) {
            Vuxa& c = cameras[a];
            if (!shared[a] || c.info.id == camera_place(c.info) || camera_place(c.info).empty())
                continue;
            c.info.id = camera_place(c.info);
            changed = true;
        }
    }
}

bool list_vuxas(UsbPort& port, std::vector<Vuxa>& out) {
    std::vector<UsbInterface> found;
    std::string error;
    if (!port.enumerate(found, error)) {
        no_vuxa(error);
        return false;
    }
    out.clear();
    for (size_t i = 0; i < found.size(); i++) {
        UsbInterface it = std::move(found[i]);
        if (!is_vuxa_interface(it)) continue;
        it.name = device_text(it.name);
        it.serial = device_text(it.serial);
        // A camera's interfaces come together in one entry.
        Vuxa* camera = nullptr;
        for (Vuxa& c : out)
            if (!camera_place(it).empty() && camera_place(c.info) == camera_place(it)) camera = &c;
        if (!camera) camera = &out.emplace_back(Vuxa{it, {}, {}});
        // Its description (the interface number above all) is the one it is reached through.
        if (it.error.empty() && camera->usable.empty()) camera->info = it;
        if (it.error.empty())
            camera->usable.push_back(i);
        else if (camera->error.empty())
            camera->error = it.error;
    }
    camera_ids(out);
    // Ids are what both backends agree on; the enumeration orders are not.
    std::stable_sort(out.begin(), out.end(),
                     [](const Vuxa& a, const Vuxa& b) { return a.info.id < b.info.id; });
    return true;
}

bool discover(UsbPort& port, const char* wanted) {
    std::vector<Vuxa> vuxas;
    if (!list_vuxas(port, vuxas)) return false;
    if (vuxas.empty()) {
        no_vuxa({});
        return false;
    }
    const Vuxa* chosen = &vuxas.front();
    if (wanted && *wanted) {
        chosen = nullptr;
        for (const Vuxa& c : vuxas)
            if (c.info.id == wanted) chosen = &c;
        for (const Vuxa& c : vuxas)
            if (!chosen && c.info.port == wanted) chosen = &c;
        if (!chosen) {
            // A serial number that several cameras share names none of them.
            std::string ports;
            for (const Vuxa& c : vuxas)
                if (c.info.serial == wanted)
                    ports += (ports.empty() ? "" : ", ") + camera_place(c.info);
            if (ports.find(',') != std::string::npos)
                fail(failures::Code::shared_serial, {.id = wanted, .ports = ports});
            else
                fail(failures::Code::unknown_id, {.id = wanted});
            return false;
        }
    }
    if (chosen->usable.empty()) {
        no_vuxa(chosen->error);
        return false;
    }
    std::string error;
    if (!port.open(chosen->usable.front(), error)) {
        no_vuxa(error);
        return false;
    }
    intf = &port;
    ifnum = chosen->info.number;
    return true;
}
