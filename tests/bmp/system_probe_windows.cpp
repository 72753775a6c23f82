#include <windows.h>

#include <psapi.h>

#include <atomic>

#include "system_probe.h"

namespace flimbrel::bmp::test {

std::size_t residentBytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    return ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters) ? counters.WorkingSetSize
                                                                                     : 0;
}

// Windows counts every page fault together, soft and hard.
long minorFaults()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    return ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)
               ? static_cast<long>(counters.PageFaultCount)
               : 0;
}

bool anyPageMapped(std::uintptr_t start, std::size_t bytes)
{
    MEMORY_BASIC_INFORMATION region = {};
    for (std::uintptr_t at = start; at < start + bytes;
         at = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize) {
        if (::VirtualQuery(reinterpret_cast<const void*>(at), &region, sizeof region) == 0)
            return false;  // past the address space
        if (region.State != MEM_FREE)
            return true;
    }
    return false;
}

// Named pipes live in the system's own namespace, not in folders; the server end stays open
// until the test program ends, so that opening the name finds a pipe.
std::string makePipe(const std::filesystem::path& /*folder*/)
{
    static std::atomic<int> made = 0;
    const std::string path = "\\\\.\\pipe\\flimbrel-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                             std::to_string(made++);
    const HANDLE pipe = ::CreateNamedPipeA(path.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                           PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr);
    return pipe == INVALID_HANDLE_VALUE ? "" : path;
}

std::string nullDevice() { return "NUL"; }

std::string whyPermissionsCannotDenyReading()
{
    return "Windows: permissions that deny everything only make a file read-only";
}

}  // namespace flimbrel::bmp::test
