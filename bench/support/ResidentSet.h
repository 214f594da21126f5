#pragma once
// The process's resident set as the kernel counts it, for benchmarks that report the memory a
// step really takes.

#include <cstdlib>
#include <fstream>
#include <string>

inline size_t StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(prefix))
            return std::strtoull(line.c_str() + prefix.size(), nullptr, 10);
    return 0;
}

// The resident set's high-water mark in bytes, since it was last set back.
inline size_t ResidentPeak() {
    return StatusKilobytes("VmHWM") * 1024;
}
inline size_t Resident() {
    return StatusKilobytes("VmRSS") * 1024;
}
// Sets the high-water mark back to the present size.
inline void ResetResidentPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
