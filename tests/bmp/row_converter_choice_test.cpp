#include <gtest/gtest.h>

#include "bmp/header.h"
#include "bmp/row_converter.h"
#include "bmp_test_support.h"

namespace flimbrel::bmp::test {
namespace {

// The variants tests compare the vector converters with the plain ones; that only means
// something if the vector ones are really chosen where the processor has them.
TEST(RowConverterChoice, VectorConvertersAreChosenOnAvx2AndSsse3)
{
#if defined(__x86_64__) || defined(__i386__)
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "this processor has no AVX2";
    const struct Case {
        const char* name;
        int bitsPerPixel;
        Storage storage;
        std::array<std::uint32_t, 3> masks;
    } cases[] = {
        {"1 bit", 1, Storage::Plain, {}},
        {"8 bits", 8, Storage::Plain, {}},
        {"5-5-5", 16, Storage::Plain, {}},
        {"5-6-5", 16, Storage::BitFields, {0xf800, 0x07e0, 0x001f}},
        {"4-4-4", 16, Storage::BitFields, {0x0f00, 0x00f0, 0x000f}},
        {"24 bits", 24, Storage::Plain, {}},
        {"32 bits", 32, Storage::Plain, {}},
    };
    for (const auto& c : cases) {
        BmpLayout layout;
        layout.width = 1;
        layout.height = 1;
        layout.bitsPerPixel = c.bitsPerPixel;
        layout.storage = c.storage;
        layout.masks = c.masks;
        if (c.bitsPerPixel <= 8)
            layout.palette = samplePalette(1 << c.bitsPerPixel);
        const Bytes file = writeBmp(layout, std::vector<std::uint32_t>{0});
        const ImageHeader header = readHeader(file);
        const RowConverter plain = chooseRowDecoder(header, Cpu::Portable).convert;
        EXPECT_NE(chooseRowDecoder(header, Cpu::Detect).convert, plain) << c.name;
        // SSSE3 has no gather, so 8-bit rows stay plain there.
        if (c.bitsPerPixel != 8) {
            EXPECT_NE(chooseRowDecoder(header, Cpu::Ssse3).convert, plain) << c.name;
        }
    }
#else
    GTEST_SKIP() << "no vector converters on this processor family";
#endif
}

TEST(RowConverterChoice, ChannelScaling)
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
