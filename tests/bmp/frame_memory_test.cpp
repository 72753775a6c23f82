#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "bmp/decoder.h"
#include "bmp/frame_file.h"
#include "bmp/frame_memory.h"
#include "bmp/internal/pixel_allocation.h"
#include "bmp_test_support.h"
#include "system_probe.h"

namespace flimbrel::bmp::test {
namespace {

Bytes fullFrame(int width, int height, unsigned seed)
{
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    return writeBmp(layout, sampleValues(width, height, 1u << 24, seed));
}

// Plays frames as the window does: the next one is decoded while the current one is shown,
// then replaces it and the old one's memory comes back.
TEST(FrameMemory, FreedFrameIsReusedButNeverTheShownOne)
{
    const Bytes a = fullFrame(640, 480, 1);
    const Bytes b = fullFrame(640, 480, 2);
    const auto pixelsOfA = framePixels(decode(a));
    const auto pixelsOfB = framePixels(decode(b));
    Frame shown = decode(a);
    const std::uint32_t* first = shown.pixels.get();
    for (int i = 0; i < 4; ++i) {
        const Bytes& file = i % 2 == 0 ? b : a;
        Frame next = decode(file);
        EXPECT_NE(next.pixels.get(), shown.pixels.get()) << "frame " << i;
        EXPECT_EQ(framePixels(next), i % 2 == 0 ? pixelsOfB : pixelsOfA) << "frame " << i;
        shown = std::move(next);
    }
    // Two buffers take turns: the first frame's memory came back into use.
    EXPECT_EQ(shown.pixels.get(), first);
}

TEST(FrameMemory, ReleasedThroughTheCleanupFunctionComesBackToo)
{
    Frame shown = decode(fullFrame(512, 512, 1));
    std::uint32_t* handedOver = shown.pixels.release();  // as to a QImage
    Frame next = decode(fullFrame(512, 512, 2));
    EXPECT_NE(next.pixels.get(), handedOver);
    releasePixels(handedOver);  // the image lets go of it
    Frame third = decode(fullFrame(512, 512, 3));
    EXPECT_EQ(third.pixels.get(), handedOver);
}

// A spare holding an old picture is never used where rows may be missing: those must read 0.
TEST(FrameMemory, FrameWithMissingRowsGetsZeroedMemory)
{
    const Bytes full = fullFrame(512, 512, 1);
    decode(full);  // leaves a spare of this size behind
    const Frame cut = decode(prefix(full, 54 + 3 * 512 * 10));
    EXPECT_EQ(cut.pixels[0], 0u);
    EXPECT_NE(cut.pixels[511 * 512], 0u);
}

// A frame that takes a larger frame's spare reads exactly as it would from fresh memory: rows
// the file does not hold, and run-length pixels it skips, show nothing of the larger picture.
TEST(FrameMemory, SmallerFrameInALargerSpareReadsAsFromFreshMemory)
{
    const Bytes large = fullFrame(1024, 768, 1);  // 3 MiB
    BmpLayout runLength;
    runLength.width = 800;
    runLength.height = 600;
    runLength.bitsPerPixel = 8;
    runLength.storage = Storage::RunLength;
    runLength.palette = samplePalette(256);
    runLength.skippedIndex = 3;
    const Bytes full = fullFrame(800, 600, 2);  // 1.8 MiB
    const struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"24 bits", full},
        {"cut short after 400 of 600 rows", prefix(full, 54 + std::size_t{3} * 800 * 400)},
        {"run-length, pixels skipped", writeBmp(runLength, sampleValues(800, 600, 16, 3))},
    };
    for (const Case& c : cases) {
        dropSpare();
        const auto fresh = framePixels(decode(c.file));
        dropSpare();
        Frame big = decode(large);
        const std::uint32_t* larger = big.pixels.get();
        big = {};  // the larger frame's memory, every pixel written, is the spare
        const Frame small = decode(c.file);
        EXPECT_EQ(small.pixels.get(), larger) << c.name;
        EXPECT_EQ(firstDifference(framePixels(small), fresh, 800), "") << c.name;
    }
}

// The kernel gives huge pages only to aligned 2 MiB ranges of a mapping.
TEST(FrameMemory, BigFreshFrameStartsAtAHugePageBoundary)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows maps frames without huge pages";
#endif
    const Pixels pixels = allocatePixels(std::size_t{1920} * 1080, true).pixels;
    EXPECT_LT(reinterpret_cast<std::uintptr_t>(pixels.get()) % (std::size_t{2} << 20), 64u);
}

class FrameMemoryFromFiles : public TempFolderTest {};

// The first frame of a list has no memory to reuse: opening its file ahead brings the pages
// in, so decoding it, when it is due, faults none of them (fresh, it would fault 2,026 small
// pages, or 4 huge ones).
TEST_F(FrameMemoryFromFiles, FileOpenedAheadHasItsMemoryReady)
{
    if (const std::string why = whyFaultsAreNotTheProgramsOwn(); !why.empty())
        GTEST_SKIP() << why;
    const std::string path = write("first.bmp", fullFrame(1920, 1080, 1));
    // The read buffers' memory, as a player has it after its first frames. The rows' second
    // thread takes part only when it gets the processor, and its first band touches its own
    // buffer (64 pages): a few frames make sure it has, so that only the frame's pages count.
    for (int warm = 0; warm < 20; ++warm)
        readFrameFile(path);
    dropSpare();
    FrameFile file = FrameFile::open(path);
    const long before = minorFaults();
    const Frame frame = file.decode();
    EXPECT_LT(minorFaults() - before, 4);
    EXPECT_EQ(frame.width, 1920);
}

// A big frame goes back to the system on a thread of its own, a piece at a time: every piece,
// the last, shorter one too.
TEST(FrameMemory, BigFrameIsGivenBackWhole)
{
    const std::size_t count = (std::size_t{100} << 20) / 4 + 12345;  // not a whole number of pieces
    Pixels pixels = allocatePixels(count, true).pixels;
    neverReuse(pixels);  // so that it is given back rather than kept as the spare
    pixels[0] = 1;
    pixels[count - 1] = 1;
    const auto start = reinterpret_cast<std::uintptr_t>(pixels.get());
    pixels.reset();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (anyPageMapped(start, count * 4) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(anyPageMapped(start, count * 4));
}

}  // namespace
}  // namespace flimbrel::bmp::test
