#pragma once

#include <sys/resource.h>

namespace flimbrel::bench {

// CPU seconds, user and system, of this process (RUSAGE_SELF) or of its ended children
// (RUSAGE_CHILDREN).
inline double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace flimbrel::bench
