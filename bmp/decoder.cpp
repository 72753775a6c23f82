#include "bmp/decoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>

#include "bmp/internal/band_helper.h"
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

// Bands of a large frame, taken one at a time by two threads: small enough that a helper
// thread slow to start leaves little to wait for, large enough to cost no overhead.
constexpr int bandCount = 16;

// A sliding view of the pixel data, refilled from the source as the rows move on. It never
// reads past `end`, the end of the image. Bytes already in memory are looked at where they are:
// copying them through the buffer first cost a third of decoding a 24-bit frame.
class DataWindow {
public:
    // The buffer is never zeroed: only bytes read into it are ever looked at, and zeroing one
    // for every band of a large frame showed as 5% of playing it.
    DataWindow(ByteSource& source, std::uint64_t end)
        : source_(source),
          end_(end),
          inMemory_(!source.view(0, 1).empty()),
          buffer_(inMemory_ ? nullptr : std::make_unique_for_overwrite<std::uint8_t[]>(bufferSize))
    {
    }

    // The bytes [offset, offset + count), count <= bufferSize; fewer where the data ends.
    std::span<const std::uint8_t> get(std::uint64_t offset, std::size_t count)
    {
        if (offset >= end_)
            return {};
        if (inMemory_)
            return source_.view(offset, std::min<std::uint64_t>(count, end_ - offset));
        const bool inside = offset >= start_ && offset + count <= start_ + size_;
        if (!inside && !ended_) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(bufferSize, end_ - offset));
            start_ = offset;
            size_ = source_.readAt(offset, std::span(buffer_.get(), want));
            ended_ = size_ < want;
        }
        if (offset < start_ || offset >= start_ + size_)
            return {};
        const auto skip = static_cast<std::size_t>(offset - start_);
        return std::span<const std::uint8_t>(buffer_.get() + skip, std::min(count, size_ - skip));
    }

private:
    ByteSource& source_;
    std::uint64_t end_;
    bool inMemory_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::uint64_t start_ = 0;
    std::size_t size_ = 0;
    bool ended_ = false;
};

std::size_t bytesFor(std::size_t pixels, int bitsPerPixel)
{
    return (pixels * static_cast<std::size_t>(bitsPerPixel) + 7) / 8;
}

// Where a stored row goes in the frame, which is top row first.
int frameRow(const ImageHeader& header, int stored)
{
    return header.topDown ? stored : header.height - 1 - stored;
}

// Where the last stored row's last pixel ends (its padding is not needed).
std::uint64_t rowsEnd(const ImageHeader& header)
{
    return header.pixelOffset +
           std::uint64_t{header.rowStride} * static_cast<std::uint64_t>(header.height - 1) +
           bytesFor(static_cast<std::size_t>(header.width), header.bitsPerPixel);
}

// The stored rows [first, last) are converted straight into their place in the frame, a
// buffer at a time. A row cut short by the end of the file keeps its whole pixels and is black
// after them. Returns the stored index of the first row with no whole pixel, or the one after
// a row cut short, or `last`: the rows from there on were not written.
int convertStoredRows(ByteSource& source, const ImageHeader& header, const RowDecoder& rows,
                      std::uint32_t* pixels, int first, int last, const CancelFlag* cancel)
{
    const auto width = static_cast<std::size_t>(header.width);
    const std::size_t rowBytes = bytesFor(width, header.bitsPerPixel);
    // A row longer than the buffer goes in pieces that start on a byte (8 pixels of 1 bit).
    const std::size_t piecePixels =
        rowBytes <= bufferSize ? width
                               : bufferSize * 8 / static_cast<std::size_t>(header.bitsPerPixel) / 8 * 8;
    DataWindow data(source, rowsEnd(header));
    for (int stored = first; stored < last; ++stored) {
        if (cancelled(cancel))
            return stored;
        std::uint32_t* row = pixels + static_cast<std::size_t>(frameRow(header, stored)) * width;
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
            return stored;
        std::fill(row + done, row + width, black);
        if (done < width)
            return stored + 1;
    }
    return last;
}

void clearStoredRows(const ImageHeader& header, std::uint32_t* pixels, int first, int last)
{
    const auto width = static_cast<std::size_t>(header.width);
    for (int stored = first; stored < last; ++stored)
        std::memset(pixels + static_cast<std::size_t>(frameRow(header, stored)) * width, 0,
                    width * sizeof(std::uint32_t));
}

// Large frames are converted in bands, on two threads when the second one gets the
// processor. The rows end up as one pass would leave them: should the data stop inside a band
// while a later band found rows (a file growing meanwhile), those are cleared.
int convertAllStoredRows(ByteSource& source, const ImageHeader& header, const RowDecoder& rows,
                         std::uint32_t* pixels, std::size_t splitFrom, const CancelFlag* cancel)
{
    const std::size_t count =
        static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height);
    if (count < splitFrom || header.height < bandCount)
        return convertStoredRows(source, header, rows, pixels, 0, header.height, cancel);
    const auto bandStart = [&](int band) {
        return static_cast<int>(std::int64_t{header.height} * band / bandCount);
    };
    std::array<int, bandCount> ends{};
    runBands(bandCount, [&](int band) {
        ends[static_cast<std::size_t>(band)] =
            convertStoredRows(source, header, rows, pixels, bandStart(band), bandStart(band + 1), cancel);
    });
    int stored = header.height;
    for (int band = 0; band < bandCount; ++band) {
        const int end = ends[static_cast<std::size_t>(band)];
        if (stored < header.height)
            clearStoredRows(header, pixels, bandStart(band), end);
        else if (end < bandStart(band + 1))
            stored = end;
    }
    return stored;
}

bool runLength(const ImageHeader& header)
{
    return header.encoding == Encoding::Rle8 || header.encoding == Encoding::Rle4;
}

// The stored rows from `written` on were not written: they must read as zero. Fresh memory
// already is; a frame that left most of its fresh pages unwritten is never reused, since a
// reuse would have to clear them all.
void finishUnwrittenRows(const ImageHeader& header, PixelAllocation& memory, int written)
{
    if (!memory.zeroed)
        clearStoredRows(header, memory.pixels.get(), written, header.height);
    else if (header.height - written > header.height / 2)
        neverReuse(memory.pixels);
}

}  // namespace

bool cancelled(const CancelFlag* cancel)
{
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

namespace {

// Fresh zeroed pages cost nothing until written, the spare costs a clear of every row it
// does not get: fresh ones for a file that holds less than half the frame's rows.
// Run-length data may describe any number of rows; it takes the spare when it fits.
bool takesSpare(const ImageHeader& header, std::uint64_t sizeHint)
{
    if (runLength(header) || sizeHint >= rowsEnd(header))
        return true;
    const std::uint64_t held = sizeHint > header.pixelOffset ? sizeHint - header.pixelOffset : 0;
    return held / header.rowStride * 2 >= static_cast<std::uint64_t>(header.height);
}

std::size_t pixelCount(const ImageHeader& header)
{
    return static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height);
}

}  // namespace

PixelAllocation reservePixels(const ImageHeader& header, std::uint64_t sizeHint)
{
    return allocatePixels(pixelCount(header), !takesSpare(header, sizeHint));
}

void prepareMemory(const ImageHeader& header, std::uint64_t sizeHint)
{
    if (takesSpare(header, sizeHint))
        prepareSpare(pixelCount(header));
}

void decodePixels(ByteSource& source, const ImageHeader& header, PixelAllocation& memory, ConverterLevel most,
                  std::size_t splitFrom, const CancelFlag* cancel)
{
    const int written = runLength(header)
                            ? decodeRle(source, header, memory.pixels.get(), cancel)
                            : convertAllStoredRows(source, header, chooseRowDecoder(header, most),
                                                   memory.pixels.get(), splitFrom, cancel);
    if (!cancelled(cancel)) {
        finishUnwrittenRows(header, memory, written);
        markWritten(memory.pixels);
    }
}

Frame decodeFrom(ByteSource& source, ConverterLevel most, std::size_t splitFrom)
{
    // An empty file is an empty picture, not an error.
    if (!source.reaches(1))
        return {};
    const ImageHeader header = readHeader(source);
    // Nothing to show: the same as an empty picture.
    if (header.width == 0 || header.height == 0)
        return {};
    PixelAllocation memory = reservePixels(header, source.sizeHint());
    decodePixels(source, header, memory, most, splitFrom, nullptr);
    return {header.width, header.height, std::move(memory.pixels)};
}

Frame decodeAtLevel(std::span<const std::uint8_t> bytes, ConverterLevel most)
{
    MemorySource source(bytes);
    return decodeFrom(source, most, splitRowsFrom);
}

Frame decode(std::span<const std::uint8_t> bytes) { return decodeAtLevel(bytes, bestAvailable); }

}  // namespace flimbrel::bmp
