#include "bmp/row_converter_portable.h"

#include <cstring>

namespace flimbrel::bmp::portable {
namespace {

constexpr std::uint32_t opaque = 0xff000000u;

std::uint32_t load32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;  // little-endian hosts only, as the frame layout itself assumes
}

}  // namespace

void indexed1(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    const std::uint32_t* palette = format.palette;
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const unsigned byte = *src++;
        for (int bit = 0; bit < 8; ++bit)
            dst[x + bit] = palette[(byte >> (7 - bit)) & 1u];
    }
    if (x < count) {
        const unsigned byte = *src;
        for (int bit = 0; x < count; ++bit, ++x)
            dst[x] = palette[(byte >> (7 - bit)) & 1u];
    }
}

void indexed4(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    const std::uint32_t* palette = format.palette;
    int x = 0;
    for (; x + 2 <= count; x += 2) {
        const unsigned byte = *src++;
        dst[x] = palette[byte >> 4];
        dst[x + 1] = palette[byte & 0x0fu];
    }
    if (x < count)
        dst[x] = palette[*src >> 4];
}

void indexed8(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    const std::uint32_t* palette = format.palette;
    for (int x = 0; x < count; ++x)
        dst[x] = palette[src[x]];
}

void bgr24(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat&)
{
    for (int x = 0; x < count; ++x, src += 3)
        dst[x] = opaque | (std::uint32_t{src[2]} << 16) | (std::uint32_t{src[1]} << 8) | src[0];
}

void bgrx32(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat&)
{
    // The fourth byte is dropped: the platform drew 32-bit bitmaps opaque.
    for (int x = 0; x < count; ++x, src += 4)
        dst[x] = opaque | load32(src);
}

void table16(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    const std::uint32_t* table = format.table16.data();
    for (int x = 0; x < count; ++x, src += 2)
        dst[x] = table[src[0] | (src[1] << 8)];
}

void masked32(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    const auto& [red, green, blue] = format.masks;
    for (int x = 0; x < count; ++x, src += 4) {
        const std::uint32_t v = load32(src);
        dst[x] = opaque | (scaleChannel((v & red.mask) >> red.shift, red.bits) << 16) |
                 (scaleChannel((v & green.mask) >> green.shift, green.bits) << 8) |
                 scaleChannel((v & blue.mask) >> blue.shift, blue.bits);
    }
}

}  // namespace flimbrel::bmp::portable
