#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "bmp/internal/header.h"
#include "bmp/internal/row_converter.h"
#include "tools/bmp_writer/bmp_writer.h"

namespace flimbrel::bmp::test {

inline constexpr std::array<ConverterLevel, 3> allLevels = {ConverterLevel::Portable, ConverterLevel::Ssse3,
                                                            ConverterLevel::Avx2};
inline constexpr std::array<ConverterLevel, 2> vectorLevels = {ConverterLevel::Ssse3, ConverterLevel::Avx2};

inline const char* levelName(ConverterLevel level)
{
    switch (level) {
        case ConverterLevel::Portable:
            return "Portable";
        case ConverterLevel::Ssse3:
            return "Ssse3";
        case ConverterLevel::Avx2:
            return "Avx2";
    }
    return "Unknown";
}

// Names each instance of a suite over the levels after its level.
inline std::string levelParamName(const ::testing::TestParamInfo<ConverterLevel>& info)
{
    return levelName(info.param);
}

// A suite run once per converter level; a level this processor lacks is skipped, since the
// decoder would quietly use a lower one.
class EveryLevel : public ::testing::TestWithParam<ConverterLevel> {
protected:
    void SetUp() override
    {
        if (processorLevel() < GetParam())
            GTEST_SKIP() << "this processor has no " << levelName(GetParam());
    }
    ConverterLevel level() const { return GetParam(); }
};

// One image of each kind that has vector converters.
struct VectorImage {
    const char* name;
    int bitsPerPixel;
    Storage storage;
    std::array<std::uint32_t, 3> masks;
    bool hasSsse3;          // SSSE3 has no 8-bit converter
    bool bigFrame = false;  // bottom-up and too big for the cache: AVX2 writes past it
};

inline const VectorImage vectorImages[] = {
    {"1 bit", 1, Storage::Plain, {}, true},
    {"8 bits", 8, Storage::Plain, {}, false},
    {"5-5-5", 16, Storage::Plain, {}, true},
    {"5-6-5", 16, Storage::BitFields, {0xf800, 0x07e0, 0x001f}, true},
    {"4-4-4", 16, Storage::BitFields, {0x0f00, 0x00f0, 0x000f}, true},
    {"24 bits", 24, Storage::Plain, {}, true},
    {"24 bits, 4096 x 4096", 24, Storage::Plain, {}, true, true},
    {"32 bits", 32, Storage::Plain, {}, true},
};

// The header the decoder reads for a 1 × 1 file of that kind (4096 × 4096 for a big frame).
ImageHeader headerOf(const VectorImage& image);

}  // namespace flimbrel::bmp::test
