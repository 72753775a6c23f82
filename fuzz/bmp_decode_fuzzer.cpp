// Feeds arbitrary bytes to the decoder. Besides the sanitizers' findings, it checks that a
// file either decodes or fails with one of the two user-facing texts, and that the AVX2,
// SSSE3 and plain row converters give the same pixels.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "bmp/byte_reader.h"
#include "bmp/decode_with.h"
#include "bmp/decoder.h"
#include "core/error.h"

namespace {

// Frames of many millions of pixels are valid but take the fuzzer seconds each to fill;
// the unit tests cover the largest size, so the fuzzer spends its time on smaller ones.
bool declaresHugeFrame(std::span<const std::uint8_t> bytes)
{
    const flimbrel::bmp::ByteReader in(bytes);
    if (!in.has(0, 26))
        return false;
    const bool core = in.u32(14) == 12;
    std::int64_t width = core ? in.u16(18) : in.i32(18);
    std::int64_t height = core ? in.u16(20) : in.i32(22);
    if (width < 0)
        width = -width;
    if (height < 0)
        height = -height;
    const std::int64_t pixels = width * height;
    return pixels > (std::int64_t{1} << 18) && pixels <= (std::int64_t{1} << 28);
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    if (declaresHugeFrame(bytes))
        return 0;
    flimbrel::bmp::Frame fast;
    try {
        fast = flimbrel::bmp::decode(bytes);
    } catch (const flimbrel::Exception& e) {
        if (e.message() != "Stream read error" && e.message() != "Bitmap image is not valid")
            fail("unexpected error text");
        return 0;
    }
    const auto count = static_cast<std::size_t>(fast.width) * static_cast<std::size_t>(fast.height);
    for (const auto cpu : {flimbrel::bmp::Cpu::Ssse3, flimbrel::bmp::Cpu::Portable}) {
        const flimbrel::bmp::Frame other = flimbrel::bmp::decodeWith(bytes, cpu);
        if (other.width != fast.width || other.height != fast.height)
            fail("another converter level gives another size");
        if (count > 0 && std::memcmp(other.pixels.get(), fast.pixels.get(), count * 4) != 0)
            fail("another converter level gives other pixels");
    }
    for (std::size_t i = 0; i < count; ++i) {
        if ((fast.pixels[i] >> 24) != 0xff)
            fail("pixel not opaque");
    }
    return 0;
}
