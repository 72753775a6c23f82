/*
 * Answers the tests' questions about memory, pipes and permissions with POSIX calls and Linux's
 * /proc. No results are kept between calls, so a test measures a change by asking before and
 * after.
 */
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "system_probe.h"

namespace flimbrel::bmp::test {
namespace {

std::uintptr_t pageSize() { return static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)); }

}  // namespace

std::size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    // The first two fields count pages, total then resident; if the file cannot be opened, the
    // result is 0.
    statm >> pages >> resident;
    return resident * pageSize();
}

long minorFaults()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// mincore fails with ENOMEM on a range with a hole, so each page is asked alone.
bool anyPageMapped(std::uintptr_t start, std::size_t bytes)
{
    const std::uintptr_t page = pageSize();
    unsigned char resident = 0;
    // Starts at the page holding `start`: with 4096-byte pages, 0x1040 rounds down to 0x1000.
    for (std::uintptr_t at = start & ~(page - 1); at < start + bytes; at += page)
        if (::mincore(reinterpret_cast<void*>(at), 1, &resident) == 0 || errno != ENOMEM)
            return true;
    return false;
}

std::string makePipe(const std::filesystem::path& folder)
{
    const std::string path = (folder / "fifo.bmp").string();
    // An existing file of that name makes mkfifo fail, giving an empty path.
    return ::mkfifo(path.c_str(), 0600) == 0 ? path : "";
}

std::string nullDevice() { return "/dev/null"; }

std::string whyPermissionsCannotDenyReading()
{
    return ::geteuid() == 0 ? "running as root: mode 000 does not deny reading" : "";
}

}  // namespace flimbrel::bmp::test
