// Large frames have their rows converted in bands on two threads; the pixels must be the
// ones a single pass gives, for every stored format and wherever the data stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>
#include <vector>

#include "bmp/frame_memory.h"
#include "bmp/internal/band_helper.h"
#include "bmp/internal/byte_source.h"
#include "bmp/internal/decode_at_level.h"
#include "bmp_test_support.h"
#include "bmp_variants.h"

namespace flimbrel::bmp::test {
namespace {

constexpr std::size_t alwaysSplit = 0;
constexpr std::size_t neverSplit = std::numeric_limits<std::size_t>::max();

// A file's bytes with a stretch that reads as the end of the data: from `gapStart` on when
// `gapEnd` is past the end (a file that shrank after its size was taken), or only inside the
// stretch (one that was rewritten while read).
class GappedSource final : public ByteSource {
public:
    GappedSource(const Bytes& bytes, std::uint64_t gapStart, std::uint64_t gapEnd)
        : memory_(bytes), gapStart_(gapStart), gapEnd_(gapEnd)
    {
    }
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> into) override
    {
        if (offset >= gapStart_ && offset < gapEnd_)
            return 0;
        if (offset < gapStart_)
            into = into.first(
                static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), gapStart_ - offset)));
        return memory_.readAt(offset, into);
    }
    std::uint64_t sizeHint() const override { return memory_.sizeHint(); }

private:
    MemorySource memory_;
    std::uint64_t gapStart_;
    std::uint64_t gapEnd_;
};

Frame decodeSplit(ByteSource& source, std::size_t splitFrom)
{
    return decodeFrom(source, bestAvailable, splitFrom);
}

TEST(RowBands, EveryStoredFormatGivesTheSamePixelsAsOnePass)
{
    const struct {
        int width;
        int height;
    } sizes[] = {{37, 16}, {130, 41}, {3, 100}};
    for (const auto& size : sizes) {
        for (const Variant& v : allVariants(size.width, size.height)) {
            const auto values = sampleValues(size.width, size.height, v.valueLimit, 11);
            const Bytes file = writeBmp(v.layout, values);
            MemorySource source(file);
            const std::string where =
                v.name + " " + std::to_string(size.width) + "x" + std::to_string(size.height);
            EXPECT_EQ(firstDifference(framePixels(decodeSplit(source, alwaysSplit)),
                                      framePixels(decodeSplit(source, neverSplit)), size.width),
                      "")
                << where;
        }
    }
}

TEST(RowBands, DataStoppingAnywhereLeavesTheRowsOnePassLeaves)
{
    constexpr int width = 50;
    constexpr int height = 64;               // bands of 4 rows
    constexpr std::uint64_t rowBytes = 152;  // 150 bytes of pixels, padded to 4
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    const Bytes file = writeBmp(layout, sampleValues(width, height, 1u << 24, 3));
    const std::uint64_t pixelsAt = 54;
    const std::uint64_t end = file.size() + 1;
    const struct Case {
        const char* name;
        std::uint64_t gapStart;
        std::uint64_t gapEnd;
    } cases[] = {
        {"no pixel data", pixelsAt, end},
        {"stops inside the first band", pixelsAt + rowBytes + 30, end},
        {"stops at a band's edge", pixelsAt + 8 * rowBytes, end},
        {"stops inside the last row", file.size() - 100, end},
        {"a hole in the third band, rows after it", pixelsAt + 9 * rowBytes, pixelsAt + 10 * rowBytes},
        {"a hole of one row in the last band", pixelsAt + 62 * rowBytes, pixelsAt + 63 * rowBytes},
    };
    for (const Case& c : cases) {
        // Both with a spare holding other pixels and with fresh memory.
        for (const bool spare : {true, false}) {
            std::vector<std::uint32_t> results[2];
            for (const std::size_t splitFrom : {alwaysSplit, neverSplit}) {
                if (spare)
                    decode(file);
                GappedSource source(file, c.gapStart, c.gapEnd);
                results[splitFrom == alwaysSplit ? 0 : 1] = framePixels(decodeSplit(source, splitFrom));
            }
            EXPECT_EQ(firstDifference(results[0], results[1], width), "")
                << c.name << (spare ? ", spare memory" : ", fresh memory");
        }
    }
}

TEST(RowBands, EveryBandRunsOnceAndAFailureReachesTheCaller)
{
    for (int run = 0; run < 200; ++run) {
        std::vector<std::atomic<int>> runs(16);
        runBands(16, [&](int band) { ++runs[static_cast<std::size_t>(band)]; });
        EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](const std::atomic<int>& r) { return r == 1; }))
            << "run " << run;
    }
    for (const int failing : {0, 7, 15}) {
        std::atomic<int> ran = 0;
        EXPECT_THROW(runBands(16,
                              [&](int band) {
                                  ++ran;
                                  if (band == failing)
                                      throw std::runtime_error("band failed");
                              }),
                     std::runtime_error)
            << "band " << failing;
        // The other bands still ran, and the helper is free for the next job.
        EXPECT_EQ(ran, 16) << "band " << failing;
    }
}

}  // namespace
}  // namespace flimbrel::bmp::test
