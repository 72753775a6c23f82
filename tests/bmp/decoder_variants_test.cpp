/*
 * Round-trip test: sampled values are written to a file by writeBmp and decoded at each converter
 * level, while expectedPixels works out the wanted pixels from the same values and layout.
 */
#include <gtest/gtest.h>

#include "bmp/decoder.h"
#include "bmp/internal/decode_at_level.h"
#include "bmp_test_support.h"
#include "bmp_variants.h"
#include "converter_levels.h"

namespace flimbrel::bmp::test {
namespace {

class DecodeVariants : public EveryLevel {};

// Every variant at sizes that give vector loops full blocks, tails and single pixels.
TEST_P(DecodeVariants, PixelsMatchTheirStoredValues)
{
    // Odd widths also bring in row padding: 37 pixels at 1 bit take 5 bytes, padded to 8.
    const struct {
        int width;
        int height;
    } sizes[] = {{1, 1}, {3, 2}, {8, 3}, {37, 5}, {67, 4}, {130, 2}};
    for (const auto& size : sizes) {
        for (const Variant& v : allVariants(size.width, size.height)) {
            // The limit keeps values within what the variant stores, and the fixed seed gives each
            // level the same input.
            const auto values = sampleValues(size.width, size.height, v.valueLimit, 7);
            const Bytes file = writeBmp(v.layout, values);
            const auto want = expectedPixels(v.layout, values);
            const std::string where =
                v.name + " " + std::to_string(size.width) + "x" + std::to_string(size.height);
            const Frame frame = decodeAtLevel(file, level());
            ASSERT_EQ(frame.width, size.width) << where;
            ASSERT_EQ(frame.height, size.height) << where;
            EXPECT_EQ(firstDifference(framePixels(frame), want, size.width), "") << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Level, DecodeVariants, ::testing::ValuesIn(allLevels), levelParamName);

}  // namespace
}  // namespace flimbrel::bmp::test
