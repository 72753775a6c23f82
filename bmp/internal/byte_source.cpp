#include "bmp/internal/byte_source.h"

#include <array>
#include <cstring>

namespace flimbrel::bmp {

bool ByteSource::reaches(std::uint64_t size)
{
    if (size == 0)
        return true;
    std::array<std::uint8_t, 1> last{};
    return readAt(size - 1, last) == 1;
}

std::size_t MemorySource::readAt(std::uint64_t offset, std::span<std::uint8_t> into)
{
    if (offset >= bytes_.size() || into.empty())
        return 0;
    // Below the size of memory we hold, so the offset fits a size_t on a 32-bit system too.
    const auto start = static_cast<std::size_t>(offset);
    const std::size_t count = std::min(into.size(), bytes_.size() - start);
    std::memcpy(into.data(), bytes_.data() + start, count);
    return count;
}

}  // namespace flimbrel::bmp
