#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace flimbrel::bmp::test {

// What the decoder's tests ask of the system, one file per platform (system_probe_posix.cpp,
// system_probe_windows.cpp).

// The process's memory that is in RAM now.
std::size_t residentBytes();

// Page faults the process has taken that the system served from memory, not from a disk.
long minorFaults();

// Why minorFaults() says nothing of the program's own memory in this build; empty where it
// does. The address sanitizer faults in shadow pages of its own for every range the program
// touches.
inline const char* whyFaultsAreNotTheProgramsOwn()
{
#if defined(__SANITIZE_ADDRESS__)
    return "the address sanitizer faults in shadow memory of its own";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return "the address sanitizer faults in shadow memory of its own";
#endif
#endif
    return "";
}

// Whether any page of [start, start + bytes) still belongs to the process.
bool anyPageMapped(std::uintptr_t start, std::size_t bytes);

// The path of a pipe made for the test in `folder` or wherever the system keeps pipes; it
// lasts at least as long as the folder.
std::string makePipe(const std::filesystem::path& folder);

// The system's device that reads as empty ("/dev/null", "NUL").
std::string nullDevice();

// Why a file whose permissions deny everyone still reads here; empty where they deny it.
std::string whyPermissionsCannotDenyReading();

}  // namespace flimbrel::bmp::test
