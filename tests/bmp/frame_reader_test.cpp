#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "bmp/frame_file.h"
#include "bmp/internal/byte_source.h"
#include "bmp/internal/decode_at_level.h"
#include "bmp_test_support.h"
#include "system_probe.h"

namespace flimbrel::bmp::test {
namespace {

constexpr std::uint64_t twoGiB = std::uint64_t{2} << 30;

// A 24-bit picture, stored bottom-up with 4-byte rows.
struct Picture {
    BmpLayout layout;
    std::vector<std::uint32_t> values;
    Bytes file;
};

Picture picture(int width, int height)
{
    Picture p;
    p.layout.width = width;
    p.layout.height = height;
    p.values = sampleValues(width, height, 1u << 24, 3);
    p.file = writeBmp(p.layout, p.values);
    return p;
}

// A header for a big 24-bit frame and nothing else.
Bytes headerOnly(std::uint32_t width, std::uint32_t height)
{
    Bytes file = picture(1, 1).file;
    file.resize(54);
    put32(file, 18, width);
    put32(file, 22, height);
    return file;
}

// Writes `bytes` into `folder`, then makes the file `size` bytes long (holes read as zeros,
// taking no disk).
std::string sparse(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes,
                   std::uint64_t size)
{
    const std::string file = writeFile(folder, name, bytes);
    std::filesystem::resize_file(fromUtf8(file), size);
    return file;
}

// Files that once froze or flooded the program: each is read only as far as its image goes.
struct HostileFile {
    const char* name;  // the test's own name
    std::string (*make)(const std::filesystem::path& folder);
    const char* error;  // "" when it decodes; "Cannot open file" is followed by the path
    int width;
    int height;
    bool linuxOnly = false;
};

const HostileFile hostileFiles[] = {
    {"SparseTwoGiBWithA4x4Picture",
     [](const std::filesystem::path& folder) {
         return sparse(folder, "big.bmp", picture(4, 4).file, twoGiB);
     },
     "", 4, 4},
    // Made with a 32-bit offset, this file once came out empty and showed as an empty frame.
    {"TwoGiBOfZeros",
     [](const std::filesystem::path& folder) { return sparse(folder, "junk.bmp", {}, twoGiB); },
     "Bitmap image is not valid", 0, 0},
    {"SeventyBytesClaiming16384x16383",
     [](const std::filesystem::path& folder) {
         return writeFile(folder, "claim.bmp", prefix(headerOnly(16384, 16383), 70));
     },
     "", 16384, 16383},
    {"TwoToThe26PixelsWide",
     [](const std::filesystem::path& folder) {
         return writeFile(folder, "wide.bmp", headerOnly(1u << 26, 2));
     },
     "", 1 << 26, 2},
    {"Pipe", makePipe, "Cannot open file", 0, 0},
    {"NullDevice", [](const std::filesystem::path&) { return nullDevice(); }, "Cannot open file", 0, 0},
    // /proc files report size 0 whatever they hold: the content is read, and is no bitmap.
    {"ProcFile", [](const std::filesystem::path&) { return std::string("/proc/self/status"); },
     "Bitmap image is not valid", 0, 0, true},
};

class HostileFiles : public TempFolderTest, public ::testing::WithParamInterface<HostileFile> {};

using FrameReader = TempFolderTest;

TEST_P(HostileFiles, ReadOnlyAsFarAsTheImageGoes)
{
    const HostileFile& c = GetParam();
#ifndef __linux__
    if (c.linuxOnly)
        GTEST_SKIP() << c.name << ": Linux only";
#endif
    const std::string file = c.make(folder_);
    ASSERT_FALSE(file.empty()) << "could not make it";
    const std::size_t residentBefore = residentBytes();
    const std::string error = errorOf(file);
    EXPECT_EQ(error, c.error == std::string("Cannot open file") ? "Cannot open file " + file : c.error);
    if (!error.empty())
        return;
    const Frame frame = readFrameFile(file);
    EXPECT_EQ(frame.width, c.width);
    EXPECT_EQ(frame.height, c.height);
    // Rows the file does not hold are never touched, so they take no memory.
    EXPECT_LT(residentBytes(), residentBefore + (std::size_t{64} << 20));
    if (frame.width == 4) {
        const Picture small = picture(4, 4);
        EXPECT_EQ(framePixels(frame), expectedPixels(small.layout, small.values));
    } else {
        EXPECT_EQ(frame.pixels[0], 0u);
    }
}

std::string hostileFileName(const ::testing::TestParamInfo<HostileFile>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(FrameReader, HostileFiles, ::testing::ValuesIn(hostileFiles), hostileFileName);

// Offsets are 64 bits all the way: rows that start just short of 4 GiB and run on past it,
// through more than one buffer, are read from there, not from near the file's start.
TEST_F(FrameReader, RowsAcrossFourGiBAreReadWhereTheyLie)
{
    const Picture large = picture(300, 300);  // 270,000 bytes of rows
    constexpr std::uint32_t rowsAt = 0xfffffff8;
    Bytes header = prefix(large.file, 54);
    put32(header, 10, rowsAt);
    const std::string file = sparse(folder_, "far.bmp", header, rowsAt);
    const std::span<const std::uint8_t> rows = std::span(large.file).subspan(54);
    std::ofstream(fromUtf8(file), std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(rows.data()), static_cast<std::streamsize>(rows.size()));
    ASSERT_EQ(std::filesystem::file_size(fromUtf8(file)), std::uint64_t{rowsAt} + rows.size());
    const Frame frame = readFrameFile(file);
    EXPECT_EQ(firstDifference(framePixels(frame), expectedPixels(large.layout, large.values), 300), "");
}

// Serves a file's bytes as a file that changes while it is read would: it reports `hint`
// bytes, holds `held`, and notes how far it was read.
class ChangingSource final : public ByteSource {
public:
    ChangingSource(const Bytes& bytes, std::uint64_t hint, std::size_t held)
        : memory_(std::span(bytes).first(held)), hint_(hint)
    {
    }
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> into) override
    {
        const std::size_t got = memory_.readAt(offset, into);
        furthest = std::max(furthest, offset + got);
        return got;
    }
    std::uint64_t sizeHint() const override { return hint_; }

    std::uint64_t furthest = 0;

private:
    MemorySource memory_;
    std::uint64_t hint_;
};

TEST(FrameReaderSource, FileShrunkAfterItsSizeWasTakenLeavesTheMissingRowsZero)
{
    // Leave a spare of the same size holding other pixels, so that only zeroing can pass.
    const Picture full = picture(300, 300);
    Picture other = full;
    std::fill(other.values.begin(), other.values.end(), 0x123456u);
    decode(writeBmp(other.layout, other.values));

    const std::size_t rowBytes = 900;  // 300 pixels of 3 bytes: no padding
    const std::size_t heldRows = 100;
    ChangingSource shrunk(full.file, full.file.size(), 54 + heldRows * rowBytes);
    const Frame frame = decodeFrom(shrunk, bestAvailable);
    const auto want = expectedPixels(full.layout, full.values);
    const auto got = framePixels(frame);
    // Stored bottom-up: the bottom 100 rows are there, the 200 above them zero.
    const std::size_t split = (300 - heldRows) * 300;
    EXPECT_TRUE(std::all_of(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(split),
                            [](std::uint32_t p) { return p == 0; }));
    EXPECT_TRUE(std::equal(got.begin() + static_cast<std::ptrdiff_t>(split), got.end(),
                           want.begin() + static_cast<std::ptrdiff_t>(split)));
}

TEST(FrameReaderSource, BytesAfterTheImageAreNeverRead)
{
    const struct Case {
        const char* name;
        Bytes file;
        std::uint64_t readable;  // how far past the file's end reading may go
    } cases[] = {
        {"24 bits", picture(37, 5).file, 0},
        {"run-length",
         [] {
             BmpLayout layout;
             layout.width = 20;
             layout.height = 3;
             layout.bitsPerPixel = 8;
             layout.storage = Storage::RunLength;
             layout.palette = samplePalette(256);
             return writeBmp(layout, sampleValues(20, 3, 256, 5));
         }(),
         // Run-length data may have no end-of-bitmap code, so its reading stops at the most
         // the frame's longest encoding could take.
         2 * 20 * 3 + 2 * 3 + 2},
    };
    for (const auto& c : cases) {
        Bytes grown = c.file;
        grown.resize(grown.size() + (std::size_t{4} << 20), 0x55);  // the file grew while read
        ChangingSource source(grown, c.file.size(), grown.size());
        const Frame frame = decodeFrom(source, bestAvailable);
        EXPECT_EQ(framePixels(frame), framePixels(decode(c.file))) << c.name;
        EXPECT_LE(source.furthest, c.file.size() + c.readable) << c.name;
    }
}

// Run-length data longer than the reading buffer: codes cut by a buffer's end are carried over,
// so a file gives the same pixels as the same bytes in memory.
TEST(FrameReaderSource, RunLengthDataLongerThanTheBufferDecodesAsFromMemory)
{
    for (const int bits : {8, 4}) {
        for (const int skipped : {-1, 3}) {
            BmpLayout layout;
            layout.width = 1000;
            layout.height = 700;
            layout.bitsPerPixel = bits;
            layout.storage = Storage::RunLength;
            layout.palette = samplePalette(1 << bits);
            layout.skippedIndex = skipped;
            const std::vector<std::uint32_t> values = sampleValues(1000, 700, std::uint64_t{1} << bits, 9);
            const Bytes file = writeBmp(layout, values);
            ASSERT_GT(file.size(), std::size_t{300} << 10) << "more than a buffer of data";
            ChangingSource source(file, file.size(), file.size());
            const Frame frame = decodeFrom(source, bestAvailable);
            EXPECT_EQ(firstDifference(framePixels(frame), expectedPixels(layout, values), 1000), "")
                << bits << " bits, skipping " << skipped;
        }
    }
}

}  // namespace
}  // namespace flimbrel::bmp::test
