#pragma once

// The process's own memory, as the kernel counts it, for the benchmarks'
// peak-memory figures.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace bench {

// A field of a process's status file in KiB ("VmRSS", "VmHWM"); -1 if
// missing.
inline long StatusKiB(const char* field, const std::string& statusFile = "/proc/self/status")
{
    std::ifstream status(statusFile);
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::strtol(line.c_str() + length + 1, nullptr, 10);
    }
    return -1;
}

// Starts the peak (VmHWM) afresh from the present size, where the kernel
// allows it.
inline void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace bench
