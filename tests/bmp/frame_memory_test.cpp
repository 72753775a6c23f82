#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "bmp/decoder.h"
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
