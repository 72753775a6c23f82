#include "bmp/internal/lane_scale.h"
#include "bmp/internal/row_converter_levels.h"
#include "bmp/internal/row_converter_portable.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#define FLIMBREL_SSSE3 __attribute__((target("ssse3")))

namespace flimbrel::bmp::ssse3 {
namespace {

// For processors without AVX2: the same steps in 128-bit vectors. As there, whole vectors
// run only while every byte they load lies inside the `count` pixels; the plain converter
// does the tail.

FLIMBREL_SSSE3 __m128i load(const std::uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

FLIMBREL_SSSE3 void store(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

FLIMBREL_SSSE3 void bgrx32(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        store(dst + x, _mm_or_si128(load(src + 4 * x), opaque));
        store(dst + x + 4, _mm_or_si128(load(src + 4 * x + 16), opaque));
    }
    portable::bgrx32(src + 4 * x, dst + x, count - x, format);
}

// Four pixels from 12 bytes (a 16-byte load): one byte shuffle, then alpha.
FLIMBREL_SSSE3 void bgr24(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    const __m128i shuffle = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int x = 0;
    // The second load of a step reads 16 bytes from pixel x + 4: up to byte 3x + 28.
    for (; x + 10 <= count; x += 8) {
        store(dst + x, _mm_or_si128(_mm_shuffle_epi8(load(src + 3 * x), shuffle), opaque));
        store(dst + x + 4, _mm_or_si128(_mm_shuffle_epi8(load(src + 3 * x + 12), shuffle), opaque));
    }
    portable::bgr24(src + 3 * x, dst + x, count - x, format);
}

FLIMBREL_SSSE3 __m128i pick(__m128i zero, __m128i one, __m128i set, __m128i bits)
{
    const __m128i chosen = _mm_cmpeq_epi32(_mm_and_si128(set, bits), bits);
    return _mm_or_si128(_mm_and_si128(chosen, one), _mm_andnot_si128(chosen, zero));
}

FLIMBREL_SSSE3 void indexed1(const std::uint8_t* src, std::uint32_t* dst, int count,
                             const PixelFormat& format)
{
    const __m128i zero = _mm_set1_epi32(static_cast<int>(format.palette[0]));
    const __m128i one = _mm_set1_epi32(static_cast<int>(format.palette[1]));
    const __m128i high = _mm_setr_epi32(128, 64, 32, 16);
    const __m128i low = _mm_setr_epi32(8, 4, 2, 1);
    int x = 0;
    for (; x + 8 <= count; x += 8, ++src) {
        const __m128i set = _mm_set1_epi32(*src);
        store(dst + x, pick(zero, one, set, high));
        store(dst + x + 4, pick(zero, one, set, low));
    }
    portable::indexed1(src, dst + x, count - x, format);
}

// The constants that extract one channel from eight 16-bit pixels and scale it, set up once
// per row.
struct ChannelLanes {
    __m128i shiftIn;
    __m128i max;
    __m128i multiplier;
    __m128i add;
    __m128i shiftOut;
};

FLIMBREL_SSSE3 ChannelLanes channelLanes(const ChannelMask& mask)
{
    // A missing channel: multiplying by 0 makes it 0.
    const LaneScale s = mask.bits == 0 ? LaneScale{} : laneScale(mask.bits);
    return {_mm_cvtsi32_si128(mask.shift), _mm_set1_epi16(static_cast<short>((1 << mask.bits) - 1)),
            _mm_set1_epi16(static_cast<short>(s.multiplier)), _mm_set1_epi16(static_cast<short>(s.add)),
            _mm_cvtsi32_si128(s.shift)};
}

[[gnu::always_inline]] FLIMBREL_SSSE3 inline __m128i scaledChannel(__m128i pixels, const ChannelLanes& c)
{
    const __m128i value = _mm_and_si128(_mm_srl_epi16(pixels, c.shiftIn), c.max);
    return _mm_srl_epi16(_mm_add_epi16(_mm_mullo_epi16(value, c.multiplier), c.add), c.shiftOut);
}

// Eight 16-bit pixels a step, each channel extracted and scaled in 16-bit lanes.
FLIMBREL_SSSE3 void masked16(const std::uint8_t* src, std::uint32_t* dst, int count,
                             const PixelFormat& format)
{
    const ChannelLanes red = channelLanes(format.masks[0]);
    const ChannelLanes green = channelLanes(format.masks[1]);
    const ChannelLanes blue = channelLanes(format.masks[2]);
    const __m128i alpha = _mm_set1_epi16(static_cast<short>(0xff00));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m128i pixels = load(src + 2 * x);
        const __m128i blueGreen =
            _mm_or_si128(scaledChannel(pixels, blue), _mm_slli_epi16(scaledChannel(pixels, green), 8));
        const __m128i redAlpha = _mm_or_si128(scaledChannel(pixels, red), alpha);
        store(dst + x, _mm_unpacklo_epi16(blueGreen, redAlpha));
        store(dst + x + 4, _mm_unpackhi_epi16(blueGreen, redAlpha));
    }
    portable::masked16(src + 2 * x, dst + x, count - x, format);
}

}  // namespace

RowConverter converterFor(const ImageHeader& header)
{
    switch (header.bitsPerPixel) {
        case 1:
            return indexed1;
        case 16:
            return fitsSixteenBitLanes(header.masks) ? masked16 : nullptr;
        case 24:
            return bgr24;
        case 32:
            return isPlainBgrx(header.masks) ? bgrx32 : nullptr;
        default:
            return nullptr;
    }
}

}  // namespace flimbrel::bmp::ssse3

#else

namespace flimbrel::bmp::ssse3 {

RowConverter converterFor(const ImageHeader&) { return nullptr; }

}  // namespace flimbrel::bmp::ssse3

#endif
