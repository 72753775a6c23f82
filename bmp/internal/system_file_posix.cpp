#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "bmp/internal/system_file.h"
#include "bmp/internal/texts.h"

namespace flimbrel::bmp {
namespace {

int descriptorOf(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

SystemFile::SystemFile(const std::string& path, ReadProgressPtr progress) : progress_(std::move(progress))
{
    // Non-blocking, so that a FIFO given by mistake cannot hang the program at open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw cannotOpen(path);
    struct stat info = {};
    // Only regular files are frames: a folder, a device or a pipe has no bitmap to read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw cannotOpen(path);
    }
    handle_ = fd;
    size_ = static_cast<std::uint64_t>(info.st_size);
    answered();
}

SystemFile::~SystemFile() { ::close(descriptorOf(handle_)); }

std::size_t SystemFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = ::pread(descriptorOf(handle_), into.data() + done, into.size() - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw streamReadError();
        answered();
        if (got == 0)
            break;  // the end of the file, wherever it is now
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void SystemFile::willRead(std::uint64_t offset, std::uint64_t length) const noexcept
{
    constexpr auto most = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    if (offset < most && length > 0)
        ::posix_fadvise(descriptorOf(handle_), static_cast<off_t>(offset),
                        static_cast<off_t>(std::min(length, most - offset)), POSIX_FADV_WILLNEED);
}

}  // namespace flimbrel::bmp
