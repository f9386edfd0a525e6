// The simulated camera's state file: any text people or tests write.
#include <string>

#include "sim_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::optional<sim::json> state =
        sim::parse_state(std::string(reinterpret_cast<const char*>(data), size), error);
    if (state)
        (void)sim::format_state(*state);
    else if (error.empty())
        __builtin_trap();  // a refusal always says why
    return 0;
}
