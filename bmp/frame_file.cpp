#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bmp/decoder.h"
#include "bmp/internal/byte_source.h"
#include "bmp/internal/decode_at_level.h"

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

}  // namespace

Frame readFrameFile(const std::string& path) { return readFrameFileSplitFrom(path, splitRowsFrom); }

Frame readFrameFileSplitFrom(const std::string& path, std::size_t splitFrom)
{
    // Made only on failure: every due tick comes through here.
    const auto cannotOpen = [&path] { return Exception("Cannot open file " + path); };
    // Non-blocking, so that a FIFO given by mistake cannot hang the program at open.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0)
        throw cannotOpen();
    struct stat info{};
    // Only regular files are frames: a folder, a device or a pipe has no bitmap to read.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw cannotOpen();
    FileSource source(file.get(), static_cast<std::uint64_t>(info.st_size));
    return decodeFrom(source, ConverterLevel::Avx2, splitFrom);
}

}  // namespace flimbrel::bmp
