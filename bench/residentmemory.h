#pragma once

// Resident-memory readings of this process, for the benchmarks that report them.
#include <QtGlobal>
#include <cstring>
#include <fstream>
#include <string>

// A field of /proc/self/status, in kB.
inline qint64 statusKb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::strlen(field) + 1));
    return 0;
}

// Resets the resident high-water mark and returns the resident size now.
inline qint64 startPeakWindow()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKb("VmRSS");
}
