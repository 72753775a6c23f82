#include "bmp/decoder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "bmp/internal/byte_source.h"
#include "bmp/internal/decode_at_level.h"
#include "bmp/internal/header.h"
#include "bmp/internal/pixel_allocation.h"
#include "bmp/internal/rle.h"
#include "bmp/internal/row_converter.h"

namespace flimbrel::bmp {
namespace {

constexpr std::uint32_t black = 0xff000000u;

// Pixel data passes through a buffer this big: it stays in the cache between the read and
// the conversion.
constexpr std::size_t bufferSize = std::size_t{256} << 10;

// A sliding view of the pixel data, refilled from the source as the rows move on. It never
// reads past `end`, the end of the image.
class DataWindow {
public:
    DataWindow(ByteSource& source, std::uint64_t end) : source_(source), end_(end), buffer_(bufferSize) {}

    // The bytes [offset, offset + count), count <= bufferSize; fewer where the data ends.
    std::span<const std::uint8_t> get(std::uint64_t offset, std::size_t count)
    {
        const bool inside = offset >= start_ && offset + count <= start_ + size_;
        if (!inside && !ended_ && offset < end_) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(bufferSize, end_ - offset));
            start_ = offset;
            size_ = source_.readAt(offset, std::span(buffer_).first(want));
            ended_ = size_ < want;
        }
        if (offset < start_ || offset >= start_ + size_)
            return {};
        const auto skip = static_cast<std::size_t>(offset - start_);
        return std::span<const std::uint8_t>(buffer_).subspan(skip, std::min(count, size_ - skip));
    }

private:
    ByteSource& source_;
    std::uint64_t end_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t start_ = 0;
    std::size_t size_ = 0;
    bool ended_ = false;
};

std::size_t bytesFor(std::size_t pixels, int bitsPerPixel)
{
    return (pixels * static_cast<std::size_t>(bitsPerPixel) + 7) / 8;
}

// Where the last stored row's last pixel ends (its padding is not needed).
std::uint64_t rowsEnd(const ImageHeader& header)
{
    return header.pixelOffset +
           std::uint64_t{header.rowStride} * static_cast<std::uint64_t>(header.height - 1) +
           bytesFor(static_cast<std::size_t>(header.width), header.bitsPerPixel);
}

// Stored rows are converted straight into their place in the frame, a buffer at a time.
// A row cut short by the end of the file keeps its whole pixels and is black after them;
// rows with no whole pixel are left zero.
void decodeRows(ByteSource& source, const ImageHeader& header, const RowDecoder& rows, PixelAllocation& frame)
{
    const auto width = static_cast<std::size_t>(header.width);
    const std::size_t rowBytes = bytesFor(width, header.bitsPerPixel);
    // A row longer than the buffer goes in pieces that start on a byte (8 pixels of 1 bit).
    const std::size_t piecePixels =
        rowBytes <= bufferSize ? width
                               : bufferSize * 8 / static_cast<std::size_t>(header.bitsPerPixel) / 8 * 8;
    DataWindow data(source, rowsEnd(header));
    int stored = 0;
    for (; stored < header.height; ++stored) {
        const int y = header.topDown ? stored : header.height - 1 - stored;
        std::uint32_t* row = frame.pixels.get() + static_cast<std::size_t>(y) * width;
        const std::uint64_t rowStart =
            header.pixelOffset + std::uint64_t{header.rowStride} * static_cast<std::uint64_t>(stored);
        std::size_t done = 0;
        while (done < width) {
            const std::size_t want = std::min(piecePixels, width - done);
            const auto bytes =
                data.get(rowStart + bytesFor(done, header.bitsPerPixel), bytesFor(want, header.bitsPerPixel));
            const std::size_t present =
                std::min(want, bytes.size() * 8 / static_cast<std::size_t>(header.bitsPerPixel));
            if (present > 0)
                rows.convert(bytes.data(), row + done, static_cast<int>(present), rows.format);
            done += present;
            if (present < want)
                break;
        }
        if (done == 0)
            break;
        std::fill(row + done, row + width, black);
        if (done < width) {
            ++stored;
            break;
        }
    }
    // The rows the file does not hold: zero, which fresh memory already is.
    if (!frame.zeroed) {
        for (; stored < header.height; ++stored) {
            const int y = header.topDown ? stored : header.height - 1 - stored;
            std::memset(frame.pixels.get() + static_cast<std::size_t>(y) * width, 0,
                        width * sizeof(std::uint32_t));
        }
    }
}

}  // namespace

Frame decodeFrom(ByteSource& source, ConverterLevel most)
{
    // An empty file is an empty picture, not an error.
    if (!source.reaches(1))
        return {};
    const ImageHeader header = readHeader(source);
    // Nothing to show: the same as an empty picture.
    if (header.width == 0 || header.height == 0)
        return {};

    const bool runLength = header.encoding == Encoding::Rle8 || header.encoding == Encoding::Rle4;
    // Fresh zeroed memory where rows may be missing, so that they cost nothing; run-length data
    // may end anywhere.
    const bool mayMissRows = runLength || source.sizeHint() < rowsEnd(header);
    PixelAllocation frame = allocatePixels(
        static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height), mayMissRows);
    if (runLength)
        decodeRle(source, header, frame.pixels.get());
    else
        decodeRows(source, header, chooseRowDecoder(header, most), frame);
    return {header.width, header.height, std::move(frame.pixels)};
}

Frame decodeAtLevel(std::span<const std::uint8_t> bytes, ConverterLevel most)
{
    MemorySource source(bytes);
    return decodeFrom(source, most);
}

Frame decode(std::span<const std::uint8_t> bytes) { return decodeAtLevel(bytes, ConverterLevel::Avx2); }

}  // namespace flimbrel::bmp
