#include "bmp/internal/byte_source.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "bmp/internal/texts.h"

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
    const std::size_t count = std::min<std::uint64_t>(into.size(), bytes_.size() - offset);
    std::memcpy(into.data(), bytes_.data() + offset, count);
    return count;
}

std::size_t FileSource::readAt(std::uint64_t offset, std::span<std::uint8_t> into)
{
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got =
            ::pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw streamReadError();
        if (got == 0)
            break;  // the end of the file, wherever it is now
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace flimbrel::bmp
