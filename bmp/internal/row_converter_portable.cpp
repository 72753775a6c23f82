/*
 * Turns one row of stored bitmap pixels into 32-bit pixels with blue in the lowest byte and, for
 * direct colour, alpha 255 at the top; indexed pixels are copied from the palette as they stand.
 * converterFor picks one function by bit depth and channel masks, and the caller runs it with a
 * PixelFormat whose tables for that depth are already filled. The converters keep no state between
 * calls and read only the bytes their `count` pixels occupy, so a count of 0 touches nothing.
 */
#include "bmp/internal/row_converter_portable.h"

#include "bmp/internal/row_converter_levels.h"

#include <cstring>

namespace flimbrel::bmp::portable {
namespace {

constexpr std::uint32_t opaque = 0xff000000u;

// Copied through memcpy because a pixel may sit at any address, where a cast pointer would break
// the alignment and aliasing rules.
std::uint32_t load32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;  // little-endian hosts only, as the frame layout itself assumes
}

}  // namespace

// The top bit is the leftmost pixel: byte 0xa0 gives palette entries 1, 0, 1 and then five times
// 0.
void indexed1(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    const std::uint32_t* palette = format.palette;
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const unsigned byte = *src++;
        for (int bit = 0; bit < 8; ++bit)
            dst[x + bit] = palette[(byte >> (7 - bit)) & 1u];
    }
    // With a count of 10, the last two pixels come from the top two bits of the second byte. The
    // test also keeps a multiple of 8 from reading a byte past the row.
    if (x < count) {
        const unsigned byte = *src;
        for (int bit = 0; x < count; ++bit, ++x)
            dst[x] = palette[(byte >> (7 - bit)) & 1u];
    }
}

// One lookup yields both pixels of a byte: 0x3a writes palette entry 3, then entry 10.
void indexed4(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    const std::uint64_t* pairs = format.pairs.data();
    int x = 0;
    for (; x + 2 <= count; x += 2)
        std::memcpy(dst + x, &pairs[*src++], sizeof(std::uint64_t));  // little-endian: left pixel first
    // An odd count leaves one pixel in the high half of the last byte. Storing a pair here would
    // write past `count`.
    if (x < count)
        dst[x] = format.palette[*src >> 4];
}

void indexed8(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    // Four lookups, then four stores: as far as the compiler knows a store may change the
    // palette, so a lookup after one would wait for it. Ordered so, the loop took a third less time.
    const std::uint32_t* palette = format.palette;
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const std::uint32_t a = palette[src[x]];
        const std::uint32_t b = palette[src[x + 1]];
        const std::uint32_t c = palette[src[x + 2]];
        const std::uint32_t d = palette[src[x + 3]];
        dst[x] = a;
        dst[x + 1] = b;
        dst[x + 2] = c;
        dst[x + 3] = d;
    }
    for (; x < count; ++x)
        dst[x] = palette[src[x]];
}

void bgr24(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat&)
{
    // Bytes 0x10, 0x20, 0x30 become 0xff302010.
    for (int x = 0; x < count; ++x, src += 3)
        dst[x] = opaque | (std::uint32_t{src[2]} << 16) | (std::uint32_t{src[1]} << 8) | src[0];
}

void bgrx32(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat&)
{
    // The fourth byte is dropped: the platform drew 32-bit bitmaps opaque.
    for (int x = 0; x < count; ++x, src += 4)
        dst[x] = opaque | load32(src);
}

namespace {

template <int bytesPerPixel>
std::uint32_t loadPixel(const std::uint8_t* p)
{
    // Built from two bytes, since a 32-bit load would run past the row at its last pixel.
    if constexpr (bytesPerPixel == 2)
        return static_cast<std::uint32_t>(p[0] | p[1] << 8);
    else
        return load32(p);
}

// The shifted channel value is itself the table index: with mask 0x7c00 and shift 10, pixel 0x7c00
// looks up entry 31. The tables must have been filled for these same masks.
template <int bytesPerPixel>
void maskedSmall(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    const auto& [red, green, blue] = format.masks;
    const auto& [redScale, greenScale, blueScale] = format.scaled;
    for (int x = 0; x < count; ++x, src += bytesPerPixel) {
        const std::uint32_t v = loadPixel<bytesPerPixel>(src);
        dst[x] = opaque | std::uint32_t{redScale[(v & red.mask) >> red.shift]} << 16 |
                 std::uint32_t{greenScale[(v & green.mask) >> green.shift]} << 8 |
                 blueScale[(v & blue.mask) >> blue.shift];
    }
}

// Needs no tables, at the cost of a division per channel: a 10-bit 512 becomes 128. Results stay
// within 255, so the shifted channels cannot overlap.
template <int bytesPerPixel>
void maskedWide(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    const auto& [red, green, blue] = format.masks;
    for (int x = 0; x < count; ++x, src += bytesPerPixel) {
        const std::uint32_t v = loadPixel<bytesPerPixel>(src);
        dst[x] = opaque | (scaleChannel((v & red.mask) >> red.shift, red.bits) << 16) |
                 (scaleChannel((v & green.mask) >> green.shift, green.bits) << 8) |
                 scaleChannel((v & blue.mask) >> blue.shift, blue.bits);
    }
}

}  // namespace

void masked16(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    maskedSmall<2>(src, dst, count, format);
}

void masked32(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    maskedSmall<4>(src, dst, count, format);
}

void wideMasked16(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    maskedWide<2>(src, dst, count, format);
}

void wideMasked32(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    maskedWide<4>(src, dst, count, format);
}

RowConverter converterFor(const ImageHeader& header)
{
    switch (header.bitsPerPixel) {
        case 1:
            return indexed1;
        case 4:
            return indexed4;
        case 8:
            return indexed8;
        case 16:
            return channelsFitInByte(header.masks) ? masked16 : wideMasked16;
        case 24:
            return bgr24;
        default:
            // Tested first because these masks also fit in a byte: the table converter would give
            // the same pixels, with three lookups each.
            if (isPlainBgrx(header.masks))
                return bgrx32;
            return channelsFitInByte(header.masks) ? masked32 : wideMasked32;
    }
}

}  // namespace flimbrel::bmp::portable
