#include <windows.h>

#include <algorithm>

#include "bmp/internal/system_pages.h"

namespace flimbrel::bmp {

void* mapPages(std::size_t bytes) noexcept
{
    return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

// A reservation goes back only whole, so its pages are decommitted piece by piece first and
// the emptied address range released in one call.
void unmapPages(void* start, std::size_t bytes) noexcept
{
    auto* first = static_cast<std::byte*>(start);
    for (std::size_t done = 0; done < bytes; done += unmappedPiece)
        ::VirtualFree(first + done, std::min(unmappedPiece, bytes - done), MEM_DECOMMIT);
    ::VirtualFree(start, 0, MEM_RELEASE);
}

}  // namespace flimbrel::bmp
