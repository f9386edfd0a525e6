// Reading what Linux keeps of a device in sysfs.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

// One sysfs attribute as the kernel wrote it, without the line's end: Linux
// keeps what it read of a device there (names, serial, descriptor fields),
// so nothing need be asked of the device. None where there is no such file.
inline std::optional<std::string> sysfs_text(const std::string& path) {
    FILE* f = fopen(path.c_str(), "re");
    if (!f) return std::nullopt;
    char buf[256];
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    std::string text(buf, n);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}
