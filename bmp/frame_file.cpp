#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "bmp/decoder.h"
#include "bmp/internal/errors.h"

namespace flimbrel::bmp {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

std::vector<std::uint8_t> readWhole(int fd, std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes.data() + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw streamReadError();
        if (got == 0)
            break;  // the file shrank since it was measured: decode what is there
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace

Frame readFrameFile(const std::string& path)
{
    const Exception cannotOpen("Cannot open file " + path);
    // Non-blocking, so that a FIFO given by mistake cannot hang the program at open.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0)
        throw cannotOpen;
    struct stat info {};
    // Only regular files are frames: a folder, a device or a pipe has no bitmap to read.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw cannotOpen;
    const auto bytes = readWhole(file.get(), static_cast<std::size_t>(info.st_size));
    return decode(bytes);
}

}  // namespace flimbrel::bmp
