#include "ui/start_up_limits.h"

#include <sys/resource.h>

#include <algorithm>
#include <string>

namespace flimbrel {

std::optional<std::string> openFilesShortfall()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return std::nullopt;
    // Enough for a thousand files that never answer, far short of what a system grants.
    constexpr rlim_t kWanted = 65536;
    const rlim_t wanted = files.rlim_max == RLIM_INFINITY ? kWanted : std::min(files.rlim_max, kWanted);
    if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < wanted) {
        files.rlim_cur = wanted;
        ::setrlimit(RLIMIT_NOFILE, &files);
        ::getrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur == RLIM_INFINITY || files.rlim_cur >= static_cast<rlim_t>(kOpenFilesNeeded))
        return std::nullopt;
    return "the system allows " + std::to_string(files.rlim_cur) + " open files; Flimbrel needs " +
           std::to_string(kOpenFilesNeeded);
}

}  // namespace flimbrel
