// Feeds arbitrary bytes to the decoder. Besides the sanitizers' findings, it checks that a
// file either decodes or fails with a decoder error whose text fits its kind, and that every
// level of row converters gives the same pixels.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "bmp/decoder.h"
#include "bmp/internal/byte_reader.h"
#include "bmp/internal/decode_at_level.h"

namespace {

using flimbrel::bmp::ConverterLevel;
using flimbrel::bmp::DecodeError;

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

// A broken file may be cut short or not valid; one the decoder does not read is never
// reported as cut short.
void checkError(const DecodeError& e)
{
    const std::string& text = e.message();
    const bool notValid = text == "Bitmap image is not valid";
    if (!notValid && text != "Stream read error")
        fail("unexpected error text");
    if (e.kind() == DecodeError::Kind::NotSupported && !notValid)
        fail("a file not read here reported as cut short");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    if (declaresHugeFrame(bytes))
        return 0;
    flimbrel::bmp::Frame best;
    try {
        best = flimbrel::bmp::decode(bytes);
    } catch (const DecodeError& e) {
        checkError(e);
        return 0;
    }
    const auto count = static_cast<std::size_t>(best.width) * static_cast<std::size_t>(best.height);
    for (const auto level : {ConverterLevel::Ssse3, ConverterLevel::Portable}) {
        const flimbrel::bmp::Frame other = flimbrel::bmp::decodeAtLevel(bytes, level);
        if (other.width != best.width || other.height != best.height)
            fail("another converter level gives another size");
        if (count > 0 && std::memcmp(other.pixels.get(), best.pixels.get(), count * 4) != 0)
            fail("another converter level gives other pixels");
    }
    for (std::size_t i = 0; i < count; ++i) {
        if ((best.pixels[i] >> 24) != 0xff)
            fail("pixel not opaque");
    }
    return 0;
}
