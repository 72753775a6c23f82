#include "bmp/internal/header.h"

#include <algorithm>
#include <bit>

#include <vector>

#include "bmp/internal/byte_reader.h"
#include "bmp/internal/byte_source.h"
#include "bmp/internal/texts.h"

namespace flimbrel::bmp {
namespace {

constexpr std::size_t fileHeaderSize = 14;
constexpr std::uint32_t coreHeaderSize = 12;
constexpr std::uint32_t windowsHeaderSize = 40;
constexpr std::uint32_t masksSize = 12;
constexpr std::uint32_t maxColours = 256;
constexpr std::uint32_t opaque = 0xff000000u;

enum Compression : std::uint8_t {
    biRgb = 0,
    biRle8 = 1,
    biRle4 = 2,
    biBitFields = 3,
    biJpeg = 4,
    biPng = 5,
    biAlphaBitFields = 6
};

// The info header's fields that matter here, whichever version held them.
struct InfoFields {
    std::uint32_t size = 0;
    bool isCore = false;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = biRgb;
    std::uint32_t coloursUsed = 0;
};

// Reads `count` bytes at `offset`, all of them or "Stream read error".
std::vector<std::uint8_t> readExactly(ByteSource& source, std::uint64_t offset, std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    if (source.readAt(offset, bytes) < count)
        throw streamReadError();
    return bytes;
}

// Returns the data offset, the one field of the file header a reader needs.
std::uint32_t readFileHeader(ByteSource& source)
{
    const auto bytes = readExactly(source, 0, fileHeaderSize);
    const ByteReader in(bytes);
    if (in.u8(0) != 'B' || in.u8(1) != 'M')
        throw invalidBitmap();
    return in.u32(10);
}

// The fields are read from the first 52 bytes at most: later versions only add fields that
// a screen of 8 bits a channel has no use for, but the whole header must be there.
InfoFields readInfoHeader(ByteSource& source)
{
    const auto sizeField = readExactly(source, fileHeaderSize, 4);
    const std::uint32_t size = ByteReader(sizeField).u32(0);
    if (size != coreHeaderSize && size < windowsHeaderSize)
        throw invalidBitmap();
    if (!source.reaches(fileHeaderSize + std::uint64_t{size}))
        throw streamReadError();
    const auto bytes = readExactly(source, fileHeaderSize, std::min(size, windowsHeaderSize + masksSize));
    const ByteReader in(bytes);
    constexpr std::size_t at = 0;
    if (size == coreHeaderSize) {
        // OS/2 sizes are unsigned 16-bit, and its rows are always stored bottom-up.
        return {.size = size,
                .isCore = true,
                .width = in.u16(at + 4),
                .height = in.u16(at + 6),
                .planes = in.u16(at + 8),
                .bitsPerPixel = in.u16(at + 10)};
    }
    return {.size = size,
            .width = in.i32(at + 4),
            .height = in.i32(at + 8),
            .planes = in.u16(at + 12),
            .bitsPerPixel = in.u16(at + 14),
            .compression = in.u32(at + 16),
            .coloursUsed = in.u32(at + 32)};
}

Encoding encodingOf(const InfoFields& info)
{
    const auto bpp = info.bitsPerPixel;
    switch (info.compression) {
        case biRgb:
            if (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)
                return Encoding::Uncompressed;
            break;
        case biRle8:
            if (bpp == 8)
                return Encoding::Rle8;
            break;
        case biRle4:
            if (bpp == 4)
                return Encoding::Rle4;
            break;
        case biBitFields:
            if (bpp == 16 || bpp == 32)
                return Encoding::BitFields;
            break;
        case biJpeg:
        case biPng:
        case biAlphaBitFields:
            // Defined by later versions of the format, but not read here.
            throw notSupported();
        default:
            break;
    }
    throw invalidBitmap();
}

// The frame's size and row order, and how its pixels are stored.
ImageHeader imageOf(const InfoFields& info)
{
    if (info.planes != 1)
        throw invalidBitmap();
    ImageHeader header;
    header.encoding = encodingOf(info);
    header.bitsPerPixel = static_cast<int>(info.bitsPerPixel);

    // A negative width means nothing; a negative height means rows stored top-down.
    if (info.width < 0)
        throw invalidBitmap();
    const std::int64_t height = info.height < 0 ? -info.height : info.height;
    if (static_cast<std::uint64_t>(info.width) * static_cast<std::uint64_t>(height) > maxPixels)
        throw notSupported();
    // With one side 0 the other is unbounded; there is nothing to show either way.
    const bool empty = info.width == 0 || height == 0;
    header.width = empty ? 0 : static_cast<int>(info.width);
    header.height = empty ? 0 : static_cast<int>(height);
    header.topDown = info.height < 0;
    // Run-length data is defined bottom-up only.
    if (header.topDown && (header.encoding == Encoding::Rle8 || header.encoding == Encoding::Rle4))
        throw invalidBitmap();
    return header;
}

ChannelMask channelMask(std::uint32_t mask)
{
    if (mask == 0)
        return {};
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    // A mask with holes in it has no single value per channel to scale; no encoder writes one.
    if ((mask >> shift) != (bits == 32 ? 0xffffffffu : (1u << bits) - 1u))
        throw notSupported();
    return {mask, shift, bits};
}

// Sets the header's masks; returns where the colour table starts.
std::uint64_t readMasks(ByteSource& source, const InfoFields& info, ImageHeader& header)
{
    std::uint64_t next = fileHeaderSize + std::uint64_t{info.size};
    if (header.encoding == Encoding::BitFields) {
        // A 40-byte header is followed by the three masks; headers from 52 bytes on hold them
        // at the same place inside.
        std::uint64_t masksAt = fileHeaderSize + windowsHeaderSize;
        if (info.size < windowsHeaderSize + masksSize) {
            masksAt = next;
            next += masksSize;
        }
        const auto bytes = readExactly(source, masksAt, masksSize);
        const ByteReader in(bytes);
        header.masks = {channelMask(in.u32(0)), channelMask(in.u32(4)), channelMask(in.u32(8))};
    } else if (header.bitsPerPixel == 16) {
        header.masks = {channelMask(0x7c00), channelMask(0x03e0), channelMask(0x001f)};
    } else if (header.bitsPerPixel == 32) {
        header.masks = {channelMask(0xff0000), channelMask(0x00ff00), channelMask(0x0000ff)};
    }
    return next;
}

// Sets the header's palette from the table at `at`; returns where the table ends.
std::uint64_t readColourTable(ByteSource& source, const InfoFields& info, ImageHeader& header,
                              std::uint64_t at)
{
    std::uint32_t colours = info.coloursUsed;
    if (colours == 0 && header.bitsPerPixel <= 8)
        colours = 1u << header.bitsPerPixel;
    if (colours > maxColours)
        throw invalidBitmap();
    const std::size_t entrySize = info.isCore ? 3 : 4;
    const auto bytes = readExactly(source, at, colours * entrySize);
    const ByteReader in(bytes);
    header.palette.fill(opaque);
    // Above 8 bits per pixel the table is only a hint for palette displays: skip it.
    if (header.bitsPerPixel <= 8) {
        for (std::size_t i = 0; i < colours; ++i) {
            const std::size_t entry = i * entrySize;
            header.palette[i] = opaque | (std::uint32_t{in.u8(entry + 2)} << 16) |
                                (std::uint32_t{in.u8(entry + 1)} << 8) | in.u8(entry);
        }
    }
    return at + colours * entrySize;
}

// Sets where the pixels start and how long a stored row is.
void placePixels(ByteSource& source, std::uint32_t dataOffset, std::uint64_t tableEnd, ImageHeader& header)
{
    // Writers disagree about the data offset (some leave it 0, some count a gap before the
    // pixels): trust it when it points past the colour table and into the file, as the
    // well-known readers do, else take the pixels to follow the table directly.
    const bool trusted = dataOffset >= tableEnd && source.reaches(std::uint64_t{dataOffset} + 1);
    header.pixelOffset = trusted ? dataOffset : tableEnd;
    const std::uint64_t rowBits =
        static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.bitsPerPixel);
    header.rowStride = static_cast<std::size_t>((rowBits + 31) / 32 * 4);
}

}  // namespace

ImageHeader readHeader(ByteSource& source)
{
    const std::uint32_t dataOffset = readFileHeader(source);
    const InfoFields info = readInfoHeader(source);
    ImageHeader header = imageOf(info);
    const std::uint64_t tableAt = readMasks(source, info, header);
    const std::uint64_t tableEnd = readColourTable(source, info, header, tableAt);
    placePixels(source, dataOffset, tableEnd, header);
    return header;
}

ImageHeader readHeader(std::span<const std::uint8_t> file)
{
    MemorySource source(file);
    return readHeader(source);
}

}  // namespace flimbrel::bmp
