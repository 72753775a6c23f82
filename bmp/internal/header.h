#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace flimbrel::bmp {

enum class Encoding : std::uint8_t { Uncompressed, BitFields, Rle8, Rle4 };

// Where a colour channel sits in a 16- or 32-bit pixel.
struct ChannelMask {
    std::uint32_t mask = 0;
    int shift = 0;  // position of the lowest set bit
    int bits = 0;   // width of the contiguous run of set bits
};

// Everything the pixel stage needs, checked and with sizes that cannot overflow.
struct ImageHeader {
    int width = 0;
    int height = 0;  // always positive; see topDown
    bool topDown = false;
    int bitsPerPixel = 0;
    Encoding encoding = Encoding::Uncompressed;
    std::array<ChannelMask, 3> masks{};  // red, green, blue; 16 and 32 bits per pixel only
    // Always 256 entries: indices past the file's own table read as opaque black.
    std::array<std::uint32_t, 256> palette{};
    std::uint64_t pixelOffset = 0;  // at most the file size
    std::size_t rowStride = 0;      // bytes per stored row, uncompressed only
};

// The largest frame we allocate, in pixels; larger headers are not valid.
inline constexpr std::uint64_t maxPixels = std::uint64_t{1} << 28;

class ByteSource;

// Reads the file header, the info header, the masks and the colour table of a
// non-empty file, and nothing past them. Throws "Stream read error" or "Bitmap image is not valid".
ImageHeader readHeader(ByteSource& source);
ImageHeader readHeader(std::span<const std::uint8_t> file);

}  // namespace flimbrel::bmp
