#pragma once

#include <cstddef>

namespace flimbrel::bmp {

// Fresh pages straight from the system, every byte 0 and backed by memory only once written:
// implemented once per platform (system_pages_posix.cpp, system_pages_windows.cpp).

// The kernel backs only aligned ranges of this size with huge pages.
inline constexpr std::size_t hugePage = std::size_t{2} << 20;

// `bytes` of them; nullptr when the system has none to give. A whole number of huge pages
// starts on a huge-page boundary and is offered huge pages where the system has them.
void* mapPages(std::size_t bytes) noexcept;

// Gives back what mapPages gave, `bytes` long. The system holds every other mapping of the
// process back while it takes pages, so they go back a piece at a time (about 1 ms each here):
// a frame allocated meanwhile on another thread waits for one piece, not the whole.
void unmapPages(void* start, std::size_t bytes) noexcept;

inline constexpr std::size_t unmappedPiece = std::size_t{16} << 20;

}  // namespace flimbrel::bmp
