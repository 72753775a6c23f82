/*
 * Prepares the conversion of an image's rows: from the header it fills the lookup tables the pixel
 * format needs and picks the function that will use them. chooseRowDecoder does this once per
 * call, taking the portable converter as the base and replacing it when the x86 side offers a
 * faster one.
 */
#include "bmp/row_converter.h"

#include "bmp/row_converter_portable.h"
#include "bmp/row_converter_x86.h"

namespace flimbrel::bmp {
namespace {

bool isMask(const ChannelMask& channel, std::uint32_t mask) { return channel.mask == mask; }

bool isPlainBgrx(const std::array<ChannelMask, 3>& masks)
{
    return isMask(masks[0], 0xff0000) && isMask(masks[1], 0x00ff00) && isMask(masks[2], 0x0000ff);
}

// Decides both whether the scale tables are filled and which masked converter is picked; the two
// must agree, or a converter would read unfilled tables.
bool channelsFitInByte(const std::array<ChannelMask, 3>& masks)
{
    return masks[0].bits <= 8 && masks[1].bits <= 8 && masks[2].bits <= 8;
}

RowConverter portableConverter(const ImageHeader& header)
{
    switch (header.bitsPerPixel) {
        case 1:
            return portable::indexed1;
        case 4:
            return portable::indexed4;
        case 8:
            return portable::indexed8;
        case 16:
            return channelsFitInByte(header.masks) ? portable::masked16 : portable::wideMasked16;
        case 24:
            return portable::bgr24;
        default:
            if (isPlainBgrx(header.masks))
                return portable::bgrx32;
            return channelsFitInByte(header.masks) ? portable::masked32 : portable::wideMasked32;
    }
}

}  // namespace

std::uint32_t scaleChannel(std::uint32_t value, int bits)
{
    if (bits == 8)
        return value;
    // Returns before the division, as max would be 0 here.
    if (bits == 0)
        return 0;
    // Rounds value * 255 / max to nearest; max is odd, so there is never a tie.
    const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
    // A 5-bit 16 gives (4080 + 15) / 31 = 132. The product is 64-bit because a channel wider than
    // 24 bits could overflow 32.
    return static_cast<std::uint32_t>((std::uint64_t{value} * 255 + max / 2) / max);
}

std::array<std::uint64_t, 256> pixelPairs(const std::array<std::uint32_t, 256>& palette)
{
    std::array<std::uint64_t, 256> pairs{};
    // The high half of the byte is the left pixel, so it goes in the low 32 bits, which a
    // little-endian store writes first.
    for (std::uint32_t byte = 0; byte < 256; ++byte)
        pairs[byte] = std::uint64_t{palette[byte >> 4]} | std::uint64_t{palette[byte & 0x0fu]} << 32;
    return pairs;
}

RowDecoder chooseRowDecoder(const ImageHeader& header, Cpu cpu)
{
    RowDecoder decoder;
    // Points into the header's own palette, so the header must outlive the decoder.
    decoder.format.palette = header.palette.data();
    decoder.format.masks = header.masks;
    if (header.bitsPerPixel == 4) {
        decoder.format.pairs = pixelPairs(header.palette);
    }
    if (channelsFitInByte(header.masks)) {
        for (std::size_t c = 0; c < 3; ++c) {
            const int bits = header.masks[c].bits;
            // A missing channel has 0 bits and still gets entry 0, set to 0, which is the one its
            // masked value looks up.
            for (std::uint32_t v = 0; v < (1u << bits); ++v)
                decoder.format.scaled[c][v] = static_cast<std::uint8_t>(scaleChannel(v, bits));
        }
    }
    decoder.convert = portableConverter(header);
    if (cpu != Cpu::Portable) {
        // A null answer leaves the portable choice in place.
        if (RowConverter fast = x86::fastConverter(header, cpu == Cpu::Detect))
            decoder.convert = fast;
    }
    return decoder;
}

}  // namespace flimbrel::bmp
