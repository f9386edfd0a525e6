// vuxactl's parser of command-line values, for every control, and the text
// form of what it accepts.
#include <string>

#include "vuxactl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    for (const ctl& row : CTLS) {
        int64_t vals[2] = {0, 0};
        if (!parse_value(&row, text.c_str(), &vals[0])) continue;
        char shown[TEXT_SIZE];
        fmt(&row, vals, shown, 0);
        fmt(&row, vals, shown, 1);
        uint8_t wire[8];
        encode_vals(&row, vals, wire);
        decode_vals(&row, wire, vals);
    }
    return 0;
}
