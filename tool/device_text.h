// Texts that come from a device, made safe to print and compare.
#pragma once

#include <string>

// A text that comes from the device (a name, a serial number) as printable
// ASCII, so that it prints, compares and quotes safely, and reads the same
// whichever backend fetched it: one '?' per character outside printable
// ASCII (each byte of broken UTF-8 counting as one), spaces at either end
// cut.
inline std::string device_text(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        size_t length = lead < 0x80             ? 1
                        : (lead & 0xE0) == 0xC0 ? 2
                        : (lead & 0xF0) == 0xE0 ? 3
                        : (lead & 0xF8) == 0xF0 ? 4
                                                : 0;
        bool whole = length > 0 && i + length <= utf8.size();
        for (size_t k = 1; whole && k < length; k++)
            whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        if (!whole) length = 1;
        out += length == 1 && lead >= 0x20 && lead <= 0x7E ? static_cast<char>(lead) : '?';
        i += length;
    }
    size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}
