#include <gtest/gtest.h>

#include "bmp/internal/header.h"
#include "bmp/internal/row_converter.h"
#include "bmp_test_support.h"
#include "converter_levels.h"

namespace flimbrel::bmp::test {
namespace {

class RowConverterChoice : public EveryLevel {};

// The level tests compare the vector converters with the plain ones; that only means
// something if the vector ones are really chosen where the processor has them.
TEST_P(RowConverterChoice, VectorConvertersAreChosen)
{
    for (const VectorImage& image : vectorImages) {
        const ImageHeader header = headerOf(image);
        const RowConverter plain = chooseRowDecoder(header, ConverterLevel::Portable).convert;
        const RowConverter chosen = chooseRowDecoder(header, level()).convert;
        if (level() == ConverterLevel::Ssse3 && !image.hasSsse3)
            EXPECT_EQ(chosen, plain) << image.name;
        else
            EXPECT_NE(chosen, plain) << image.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Level, RowConverterChoice, ::testing::ValuesIn(vectorLevels), levelParamName);

TEST(ChannelScaling, RoundsToNearestOverTheFullRange)
{
    const struct Case {
        std::uint32_t value;
        int bits;
        std::uint32_t scaled;
    } cases[] = {
        {0, 5, 0},   {31, 5, 255}, {1, 5, 8},     {16, 5, 132},    {63, 6, 255},   {1, 6, 4},
        {1, 1, 255}, {0, 0, 0},    {200, 8, 200}, {1023, 10, 255}, {512, 10, 128}, {0xffffffff, 32, 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scaleChannel(c.value, c.bits), c.scaled) << c.value << " of " << c.bits << " bits";
}

}  // namespace
}  // namespace flimbrel::bmp::test
