// A simulated camera in a temporary folder, and runs of the built vuxactl
// against it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "process.h"
#include "sim_state.h"

namespace testing_support {

class SimCamera {
  public:
    SimCamera();  // the default camera

    const std::string& state_path() const { return state_; }
    const std::string& trace_path() const { return trace_; }

    sim::json state() const;
    void save(const sim::json& state);
    void edit(const std::function<void(sim::json&)>& change);

    // The control entry at (unit, selector); throws when the camera lacks it.
    static sim::json& control(sim::json& state, int unit, int selector);
    void set_cur(int unit, int selector, const sim::json& value);
    void erase_field(int unit, int selector, const std::string& field);
    void refuse(const sim::json& unit, const sim::json& selector, const std::string& request);

    Result vuxactl(const std::vector<std::string>& args) const;

    std::vector<std::string> trace() const;
    void clear_trace() const;

  private:
    TempDir dir_;
    std::string state_;
    std::string trace_;
};

std::string vuxactl_path();

}  // namespace testing_support
