// Feeds arbitrary bytes to the decoder. Besides the sanitizers' findings, it checks that a
// file either decodes or fails with a decoder error whose text fits its kind, that every
// level of row converters gives the same pixels, and that the file reader (through a memory
// file) gives what the in-memory decode gives.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "bmp/decoder.h"
#include "bmp/internal/byte_reader.h"
#include "bmp/internal/byte_source.h"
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

// The same bytes through the file reader: the error text, or the frame.
struct Outcome {
    std::string error;
    flimbrel::bmp::Frame frame;
};

Outcome decodeAsFile(std::span<const std::uint8_t> bytes)
{
    static const int fd = ::memfd_create("frame", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        fail("memory file");
    // Opened once by its /proc name: the reader then sees each input the memory file is given.
    static const flimbrel::bmp::SystemFile file("/proc/self/fd/" + std::to_string(fd));
    flimbrel::bmp::FileSource source(file, bytes.size());
    try {
        return {"", flimbrel::bmp::decodeFrom(source, flimbrel::bmp::bestAvailable)};
    } catch (const DecodeError& e) {
        return {e.message(), {}};
    }
}

// Every row is decoded pixels, all opaque, or a row the file does not hold, all zero.
void checkRows(const flimbrel::bmp::Frame& frame)
{
    const auto width = static_cast<std::size_t>(frame.width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(frame.height); ++y) {
        const std::uint32_t* row = frame.pixels.get() + y * width;
        const bool zero = row[0] == 0;
        for (std::size_t x = 0; x < width; ++x) {
            if (zero ? row[x] != 0 : (row[x] >> 24) != 0xff)
                fail("a row neither all opaque nor all zero");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    if (declaresHugeFrame(bytes))
        return 0;
    const Outcome asFile = decodeAsFile(bytes);
    flimbrel::bmp::Frame best;
    try {
        best = flimbrel::bmp::decode(bytes);
    } catch (const DecodeError& e) {
        checkError(e);
        if (asFile.error != e.message())
            fail("the file reader fails otherwise");
        return 0;
    }
    if (!asFile.error.empty())
        fail("the file reader fails where decode does not");
    const auto count = static_cast<std::size_t>(best.width) * static_cast<std::size_t>(best.height);
    for (const auto level : {ConverterLevel::Ssse3, ConverterLevel::Portable}) {
        const flimbrel::bmp::Frame other = flimbrel::bmp::decodeAtLevel(bytes, level);
        if (other.width != best.width || other.height != best.height)
            fail("another converter level gives another size");
        if (count > 0 && std::memcmp(other.pixels.get(), best.pixels.get(), count * 4) != 0)
            fail("another converter level gives other pixels");
    }
    if (asFile.frame.width != best.width || asFile.frame.height != best.height ||
        (count > 0 && std::memcmp(asFile.frame.pixels.get(), best.pixels.get(), count * 4) != 0))
        fail("the file reader gives another frame");
    checkRows(best);
    return 0;
}
