/*
 * Keeps a simulated camera's state as a JSON file in a temporary folder and starts the built tool
 * as a child that finds it through environment variables. Changes go through edit, which loads the
 * file, alters the copy in memory and writes it back, so test and tool meet in files alone. The
 * trace is a second file, read back line by line. A state that cannot be loaded or saved ends in
 * an exception.
 */
#include "sim_camera.h"

#include <sstream>
#include <stdexcept>

namespace testing_support {

std::string vuxactl_path() {
    return VUXACTL_PATH;
}

// Both paths are built from dir_, so dir_ has to stay declared ahead of them.
SimCamera::SimCamera() : state_(dir_.file("camera.json")), trace_(dir_.file("trace.txt")) {
    save(sim::default_state());
}

sim::json SimCamera::state() const {
    std::string error;
    auto state = sim::load_state(state_, error);
    if (!state) throw std::runtime_error(error);
    return *state;
}

void SimCamera::save(const sim::json& state) {
    std::string error;
    if (!sim::save_state(state_, state, error)) throw std::runtime_error(error);
}

void SimCamera::edit(const std::function<void(sim::json&)>& change) {
    sim::json s = state();
    change(s);
    save(s);
}

sim::json& SimCamera::control(sim::json& state, int unit, int selector) {
    for (sim::json& c : state["controls"])
        if (c["unit"] == unit && c["selector"] == selector) return c;
    throw std::runtime_error("no such control");
}

void SimCamera::set_cur(int unit, int selector, const sim::json& value) {
    // When control throws, edit does not reach its save and the file keeps its old state.
    edit([&](sim::json& s) { control(s, unit, selector)["cur"] = value; });
}

void SimCamera::erase_field(int unit, int selector, const std::string& field) {
    edit([&](sim::json& s) { control(s, unit, selector).erase(field); });
}

void SimCamera::refuse(const sim::json& unit, const sim::json& selector,
                       const std::string& request) {
    edit([&](sim::json& s) {
        s["refuse"].push_back({{"unit", unit}, {"selector", selector}, {"request", request}});
    });
}

Result SimCamera::vuxactl(const std::vector<std::string>& args) const {
    return run(vuxactl_path(), args,
               {{"VUXA_SIMULATOR", state_}, {"VUXA_SIMULATOR_TRACE", trace_}});
}

std::vector<std::string> SimCamera::trace() const {
    std::vector<std::string> lines;
    std::istringstream in(read_file(trace_));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void SimCamera::clear_trace() const {
    write_file(trace_, "");
}

}  // namespace testing_support
