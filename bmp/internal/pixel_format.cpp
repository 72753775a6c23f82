/*
 * Prepares the tables and channel facts that row converters read, so palette and scaling work is
 * done once per image.
 */
#include "bmp/internal/pixel_format.h"

namespace flimbrel::bmp {

PixelFormat pixelFormatOf(const ImageHeader& header)
{
    PixelFormat format;
    // Borrowed, not copied: the header must outlive the format.
    format.palette = header.palette.data();
    format.masks = header.masks;
    if (header.bitsPerPixel == 4)
        format.pairs = pixelPairs(header.palette);
    // Wider channels would index past the 256 entries; a 0-bit channel gets just entry 0, set to
    // 0.
    if (channelsFitInByte(header.masks)) {
        for (std::size_t c = 0; c < 3; ++c) {
            const int bits = header.masks[c].bits;
            for (std::uint32_t v = 0; v < (1u << bits); ++v)
                format.scaled[c][v] = static_cast<std::uint8_t>(scaleChannel(v, bits));
        }
    }
    return format;
}

std::array<std::uint64_t, 256> pixelPairs(const std::array<std::uint32_t, 256>& palette)
{
    std::array<std::uint64_t, 256> pairs{};
    // Byte 0x1f gives palette[1] in the low half, palette[15] in the high.
    for (std::uint32_t byte = 0; byte < 256; ++byte)
        pairs[byte] = std::uint64_t{palette[byte >> 4]} | std::uint64_t{palette[byte & 0x0fu]} << 32;
    return pairs;
}

std::uint32_t scaleChannel(std::uint32_t value, int bits)
{
    if (bits == 8)
        return value;
    // Here max would be 0, a division by zero.
    if (bits == 0)
        return 0;
    // Rounds value * 255 / max to nearest; max is odd, so there is never a tie.
    const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
    // 16 of 5 bits: (4080 + 15) / 31 = 132. The product of a 32-bit value needs the 64 bits.
    return static_cast<std::uint32_t>((std::uint64_t{value} * 255 + max / 2) / max);
}

bool isPlainBgrx(const std::array<ChannelMask, 3>& masks)
{
    return masks[0].mask == 0xff0000 && masks[1].mask == 0x00ff00 && masks[2].mask == 0x0000ff;
}

bool channelsFitInByte(const std::array<ChannelMask, 3>& masks)
{
    return masks[0].bits <= 8 && masks[1].bits <= 8 && masks[2].bits <= 8;
}

}  // namespace flimbrel::bmp
