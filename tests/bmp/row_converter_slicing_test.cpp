#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bmp/internal/row_converter.h"
#include "bmp_test_support.h"
#include "converter_levels.h"

namespace flimbrel::bmp::test {
namespace {

class RowConverterSlicing : public EveryLevel {};

// Every pixel count from 0 to 64 from every start offset 0 to 3: each loop of a vector
// converter runs whole, partly and not at all, and hands over to its plain tail at every
// point. The source holds exactly the bytes of the pixels, so a load past them shows up
// under the sanitizers.
TEST_P(RowConverterSlicing, EveryCountAndOffsetMatchesThePlainConverter)
{
    for (const VectorImage& image : vectorImages) {
        const ImageHeader header = headerOf(image);
        const RowDecoder plain = chooseRowDecoder(header, ConverterLevel::Portable);
        const RowDecoder vector = chooseRowDecoder(header, level());
        for (std::size_t offset = 0; offset <= 3; ++offset) {
            for (int count = 0; count <= 64; ++count) {
                const std::size_t size =
                    offset +
                    (static_cast<std::size_t>(count) * static_cast<std::size_t>(image.bitsPerPixel) + 7) / 8;
                const auto random = sampleValues(static_cast<int>(size), 1, 256, 11);
                auto source = std::make_unique<std::uint8_t[]>(size);
                for (std::size_t i = 0; i < size; ++i)
                    source[i] = static_cast<std::uint8_t>(random[i]);
                std::vector<std::uint32_t> want(static_cast<std::size_t>(count));
                std::vector<std::uint32_t> got(static_cast<std::size_t>(count));
                plain.convert(source.get() + offset, want.data(), count, plain.format);
                vector.convert(source.get() + offset, got.data(), count, vector.format);
                EXPECT_EQ(firstDifference(got, want, count + 1), "")
                    << image.name << ", " << count << " pixels from offset " << offset;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Level, RowConverterSlicing, ::testing::ValuesIn(vectorLevels), levelParamName);

}  // namespace
}  // namespace flimbrel::bmp::test
