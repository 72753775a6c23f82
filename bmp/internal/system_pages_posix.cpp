#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "bmp/internal/system_pages.h"

namespace flimbrel::bmp {

namespace {

void* mapAnonymous(std::size_t bytes) noexcept
{
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

}  // namespace

void* mapPages(std::size_t bytes) noexcept
{
    if (bytes % hugePage != 0)
        return mapAnonymous(bytes);
    // Over-ask by one huge page, then give back what lies before the boundary and after the end.
    const std::size_t padded = bytes + hugePage;
    void* memory = mapAnonymous(padded);
    if (memory == nullptr)
        return nullptr;
    auto* start = static_cast<std::byte*>(memory);
    const std::size_t head = (hugePage - reinterpret_cast<std::uintptr_t>(start) % hugePage) % hugePage;
    if (head > 0)
        ::munmap(start, head);
    if (padded - head > bytes)
        ::munmap(start + head + bytes, padded - head - bytes);
    // Where the system offers huge pages only to those who ask ("madvise" mode), this asks;
    // where it always or never does, it changes nothing. Failing, it leaves small pages.
    ::madvise(start + head, bytes, MADV_HUGEPAGE);
    return start + head;
}

void unmapPages(void* start, std::size_t bytes) noexcept
{
    auto* first = static_cast<std::byte*>(start);
    for (std::size_t done = 0; done < bytes; done += unmappedPiece)
        ::munmap(first + done, std::min(unmappedPiece, bytes - done));
}

}  // namespace flimbrel::bmp
