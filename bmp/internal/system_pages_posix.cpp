#include <sys/mman.h>

#include <algorithm>

#include "bmp/internal/system_pages.h"

namespace flimbrel::bmp {

void* mapPages(std::size_t bytes) noexcept
{
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

void unmapPages(void* start, std::size_t bytes) noexcept
{
    auto* first = static_cast<std::byte*>(start);
    for (std::size_t done = 0; done < bytes; done += unmappedPiece)
        ::munmap(first + done, std::min(unmappedPiece, bytes - done));
}

}  // namespace flimbrel::bmp
