#include "bmp/frame_file.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "bmp/internal/byte_source.h"
#include "bmp/internal/decode_at_level.h"
#include "bmp/internal/header.h"
#include "bmp/internal/system_file.h"
#include "bmp/internal/texts.h"

namespace flimbrel::bmp {

struct FrameFile::Opened {
    Opened(const std::string& path, ReadProgressPtr progress) : file(path, std::move(progress)) {}

    SystemFile file;
    std::optional<ImageHeader> header;  // none for a file with nothing to show
    std::optional<PixelAllocation> memory;
};

FrameFile::FrameFile(std::unique_ptr<Opened> opened) : opened_(std::move(opened)) {}
FrameFile::FrameFile(FrameFile&&) noexcept = default;
FrameFile& FrameFile::operator=(FrameFile&&) noexcept = default;
FrameFile::~FrameFile() = default;

namespace {

// Storage far away answers each request slowly, and a read of a few bytes makes one: the
// headers, and all of a small frame, are asked for in one go.
constexpr std::uint64_t firstRequest = std::uint64_t{64} << 10;

// The bytes from the pixel data on that the rows can take at most.
std::uint64_t rowBytes(const ImageHeader& header)
{
    const auto rows = static_cast<std::uint64_t>(header.height);
    if (header.encoding == Encoding::Rle8 || header.encoding == Encoding::Rle4)
        return 2 * rows * static_cast<std::uint64_t>(header.width) + 4 * rows;  // runs of one pixel
    return rows * header.rowStride;
}

}  // namespace

FrameFile FrameFile::open(const std::string& path, ReadProgressPtr progress)
{
    auto opened = std::make_unique<Opened>(path, std::move(progress));
    opened->file.willRead(0, std::min(opened->file.size(), firstRequest));
    FileSource source(opened->file, opened->file.size());
    // An empty file is an empty picture, not an error.
    if (source.reaches(1)) {
        const ImageHeader header = readHeader(source);
        // Nothing to show: the same as an empty picture.
        if (header.width > 0 && header.height > 0) {
            opened->header = header;
            // Files are opened ahead of their frames, off the window's thread: a frame of a
            // size no memory serves yet has its pages brought in here rather than while it is
            // decoded.
            prepareMemory(header, opened->file.size());
        }
    }
    return FrameFile(std::move(opened));
}

const ReadProgressPtr& FrameFile::progress() const { return opened_->file.progress(); }

int FrameFile::width() const
{
    const auto& header = opened_->header;
    return header ? header->width : 0;
}

int FrameFile::height() const
{
    const auto& header = opened_->header;
    return header ? header->height : 0;
}

void FrameFile::reserveMemory()
{
    Opened& opened = *opened_;
    if (opened.header && !opened.memory)
        opened.memory = reservePixels(*opened.header, opened.file.size());
}

void FrameFile::releaseMemory() { opened_->memory.reset(); }

Frame FrameFile::decode(const CancelFlag* cancel) { return decodeSplitFrom(splitRowsFrom, cancel); }

Frame FrameFile::decodeSplitFrom(std::size_t splitFrom, const CancelFlag* cancel)
{
    reserveMemory();
    // Memory is reserved for every picture with a header; without one there is nothing to read.
    Opened& opened = *opened_;
    if (!opened.header || !opened.memory)
        return {};
    const ImageHeader& header = *opened.header;
    PixelAllocation memory = std::move(*opened.memory);
    opened.memory.reset();
    // Asked for in one go only here, for a frame about to reach the screen: most frames opened
    // at a fast pace are replaced before their rows are wanted.
    opened.file.willRead(header.pixelOffset, rowBytes(header));
    FileSource source(opened.file, opened.file.size());
    decodePixels(source, header, memory, bestAvailable, splitFrom, cancel);
    return {header.width, header.height, std::move(memory.pixels)};
}

Exception cannotOpenFile(const std::string& path) { return cannotOpen(path); }

Frame readFrameFile(const std::string& path) { return readFrameFileSplitFrom(path, splitRowsFrom); }

Frame readFrameFileSplitFrom(const std::string& path, std::size_t splitFrom)
{
    return FrameFile::open(path).decodeSplitFrom(splitFrom, nullptr);
}

}  // namespace flimbrel::bmp
