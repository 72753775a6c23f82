#pragma once

#include <time.h>

#include <algorithm>
#include <vector>

namespace flimbrel::bmp::bench {

// CPU time of the whole process, every thread's, in milliseconds: what a frame costs the
// machine, whichever thread spends it.
inline double processCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace flimbrel::bmp::bench
