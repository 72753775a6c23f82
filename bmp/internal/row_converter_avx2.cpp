#include "bmp/internal/lane_scale.h"
#include "bmp/internal/row_converter_levels.h"
#include "bmp/internal/row_converter_portable.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <cstdint>

#define FLIMBREL_AVX2 __attribute__((target("avx2")))

namespace flimbrel::bmp::avx2 {
namespace {

// Bottom-up 24-bit frames of this many bytes or more are written past the cache (see
// bgr24Streaming).
constexpr std::uint64_t streamedFrom = std::uint64_t{24} << 20;

// Each converter runs whole vectors while the source bytes they load are all inside the
// `count` pixels (the row may be the last thing in a file cut short), then hands the
// tail to the plain converter.

FLIMBREL_AVX2 void storeu(std::uint32_t* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

FLIMBREL_AVX2 void bgrx32(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * x + 32));
        storeu(dst + x, _mm256_or_si256(a, opaque));
        storeu(dst + x + 8, _mm256_or_si256(b, opaque));
    }
    portable::bgrx32(src + 4 * x, dst + x, count - x, format);
}

// Eight pixels from two 16-byte loads, one to each 128-bit lane: one byte shuffle puts B, G, R
// in place and a fourth byte for alpha. Loads that size cross fewer cache lines than one
// 32-byte load, and need no shuffle across the lanes.
FLIMBREL_AVX2 __m256i bgr24Eight(const std::uint8_t* low, const std::uint8_t* high, __m256i shuffle,
                                 __m256i opaque)
{
    const __m256i v =
        _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(high), reinterpret_cast<const __m128i*>(low));
    return _mm256_or_si256(_mm256_shuffle_epi8(v, shuffle), opaque);
}

FLIMBREL_AVX2 void bgr24(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    const __m256i shuffle = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                             0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    // For eight pixels whose second load ends on their last byte: its pixels start 4 bytes in.
    const __m256i endShuffle = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                                4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    int x = 0;
    // The last load of a step reads 16 bytes from pixel x + 12: up to byte 3x + 52.
    for (; x + 18 <= count; x += 16) {
        storeu(dst + x, bgr24Eight(src + 3 * x, src + 3 * x + 12, shuffle, opaque));
        storeu(dst + x + 8, bgr24Eight(src + 3 * x + 24, src + 3 * x + 36, shuffle, opaque));
    }
    if (count < 8) {
        portable::bgr24(src + 3 * x, dst + x, count - x, format);
        return;
    }
    // The rest in steps of eight that read no further than their own last byte, the final one
    // ending at the row's end and writing again some pixels already written: a row of 1920
    // pixels has no plain tail left.
    for (; x + 8 < count; x += 8)
        storeu(dst + x, bgr24Eight(src + 3 * x, src + 3 * x + 8, endShuffle, opaque));
    if (x < count)
        storeu(dst + count - 8, bgr24Eight(src + 3 * count - 24, src + 3 * count - 16, endShuffle, opaque));
}

// Bottom-up frames too big to stay in the cache (3840 × 2160 is 32 MiB): their rows are
// written from the frame's end back to its start, and stores that bypass the cache spare
// reading each line of the frame before writing it (30% less time here). Top-down frames,
// written forwards, went slower so; and a smaller frame is better left in the cache, where the
// window reads it next: it was twice as slow to decode from a cached file so.
FLIMBREL_AVX2 void bgr24Streaming(const std::uint8_t* src, std::uint32_t* dst, int count,
                                  const PixelFormat& format)
{
    // Such stores need 32-byte aligned addresses: the pixels before the first go as usual.
    const auto head = static_cast<int>((32 - reinterpret_cast<std::uintptr_t>(dst) % 32) % 32 / 4);
    if (count < head + 18) {
        bgr24(src, dst, count, format);
        return;
    }
    bgr24(src, dst, head, format);
    const __m256i shuffle = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                             0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    int x = head;
    for (; x + 18 <= count; x += 16) {
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + x),
                            bgr24Eight(src + 3 * x, src + 3 * x + 12, shuffle, opaque));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + x + 8),
                            bgr24Eight(src + 3 * x + 24, src + 3 * x + 36, shuffle, opaque));
    }
    // The row is complete in memory before another thread may read it.
    _mm_sfence();
    bgr24(src + 3 * x, dst + x, count - x, format);
}

// Each stored bit picks one of the two palette entries, eight pixels a byte.
FLIMBREL_AVX2 void indexed1(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    const __m256i zero = _mm256_set1_epi32(static_cast<int>(format.palette[0]));
    const __m256i one = _mm256_set1_epi32(static_cast<int>(format.palette[1]));
    const __m256i bits = _mm256_setr_epi32(128, 64, 32, 16, 8, 4, 2, 1);
    int x = 0;
    for (; x + 8 <= count; x += 8, ++src) {
        const __m256i set = _mm256_and_si256(_mm256_set1_epi32(*src), bits);
        storeu(dst + x, _mm256_blendv_epi8(zero, one, _mm256_cmpeq_epi32(set, bits)));
    }
    portable::indexed1(src, dst + x, count - x, format);
}

// Palette lookups as plain loads, eight a step, put together in a vector and stored at once:
// quicker than gathers on the processors measured (AMD Zen), and than scalar stores.
FLIMBREL_AVX2 __m128i lookUpFour(const std::uint8_t* src, const std::uint32_t* palette)
{
    __m128i v = _mm_cvtsi32_si128(static_cast<int>(palette[src[0]]));
    v = _mm_insert_epi32(v, static_cast<int>(palette[src[1]]), 1);
    v = _mm_insert_epi32(v, static_cast<int>(palette[src[2]]), 2);
    return _mm_insert_epi32(v, static_cast<int>(palette[src[3]]), 3);
}

FLIMBREL_AVX2 void indexed8(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    const std::uint32_t* palette = format.palette;
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i low = _mm256_castsi128_si256(lookUpFour(src + x, palette));
        storeu(dst + x, _mm256_inserti128_si256(low, lookUpFour(src + x + 4, palette), 1));
    }
    portable::indexed8(src + x, dst + x, count - x, format);
}

// The constants that extract one channel from sixteen 16-bit pixels and scale it, set up
// once per row.
struct ChannelLanes {
    __m128i shiftIn;
    __m256i max;
    __m256i multiplier;
    __m256i add;
    __m128i shiftOut;
};

FLIMBREL_AVX2 ChannelLanes channelLanes(const ChannelMask& mask)
{
    // A missing channel: multiplying by 0 makes it 0.
    const LaneScale s = mask.bits == 0 ? LaneScale{} : laneScale(mask.bits);
    return {_mm_cvtsi32_si128(mask.shift), _mm256_set1_epi16(static_cast<short>((1 << mask.bits) - 1)),
            _mm256_set1_epi16(static_cast<short>(s.multiplier)), _mm256_set1_epi16(static_cast<short>(s.add)),
            _mm_cvtsi32_si128(s.shift)};
}

[[gnu::always_inline]] FLIMBREL_AVX2 inline __m256i scaledChannel(__m256i pixels, const ChannelLanes& c)
{
    const __m256i value = _mm256_and_si256(_mm256_srl_epi16(pixels, c.shiftIn), c.max);
    return _mm256_srl_epi16(_mm256_add_epi16(_mm256_mullo_epi16(value, c.multiplier), c.add), c.shiftOut);
}

// Sixteen 16-bit pixels a step, each channel extracted and scaled in 16-bit lanes.
FLIMBREL_AVX2 void masked16(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format)
{
    const ChannelLanes red = channelLanes(format.masks[0]);
    const ChannelLanes green = channelLanes(format.masks[1]);
    const ChannelLanes blue = channelLanes(format.masks[2]);
    const __m256i alpha = _mm256_set1_epi16(static_cast<short>(0xff00));
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * x));
        const __m256i blueGreen =
            _mm256_or_si256(scaledChannel(pixels, blue), _mm256_slli_epi16(scaledChannel(pixels, green), 8));
        const __m256i redAlpha = _mm256_or_si256(scaledChannel(pixels, red), alpha);
        const __m256i low = _mm256_unpacklo_epi16(blueGreen, redAlpha);   // pixels 0-3, 8-11
        const __m256i high = _mm256_unpackhi_epi16(blueGreen, redAlpha);  // pixels 4-7, 12-15
        storeu(dst + x, _mm256_permute2x128_si256(low, high, 0x20));
        storeu(dst + x + 8, _mm256_permute2x128_si256(low, high, 0x31));
    }
    portable::masked16(src + 2 * x, dst + x, count - x, format);
}

bool writesPastTheCache(const ImageHeader& header)
{
    const std::uint64_t bytes = std::uint64_t{4} * static_cast<std::uint64_t>(header.width) *
                                static_cast<std::uint64_t>(header.height);
    return !header.topDown && bytes >= streamedFrom;
}

}  // namespace

RowConverter converterFor(const ImageHeader& header)
{
    switch (header.bitsPerPixel) {
        case 1:
            return indexed1;
        case 8:
            return indexed8;
        case 16:
            return fitsSixteenBitLanes(header.masks) ? masked16 : nullptr;
        case 24:
            return writesPastTheCache(header) ? bgr24Streaming : bgr24;
        case 32:
            return isPlainBgrx(header.masks) ? bgrx32 : nullptr;
        default:
            return nullptr;
    }
}

}  // namespace flimbrel::bmp::avx2

#else

namespace flimbrel::bmp::avx2 {

RowConverter converterFor(const ImageHeader&) { return nullptr; }

}  // namespace flimbrel::bmp::avx2

#endif
