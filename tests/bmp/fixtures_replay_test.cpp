#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "bmp/decoder.h"
#include "bmp/internal/decode_at_level.h"
#include "bmp_test_support.h"
#include "converter_levels.h"

namespace flimbrel::bmp::test {
namespace {

Bytes readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Fixtures : public EveryLevel {};

// Each fixture either decodes, the same at this level of converters as with the plain ones,
// or fails with a user-facing text; under the sanitizer build this also replays them for
// memory errors.
TEST_P(Fixtures, EveryFixtureDecodesOrFailsCleanly)
{
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FLIMBREL_BMP_FIXTURES)) {
        if (entry.path().extension() == ".md")
            continue;
        const Bytes bytes = readAll(entry.path());
        const std::string name = entry.path().filename().string();
        const std::string error = decodeError(bytes);
        if (!error.empty()) {
            EXPECT_TRUE(error == "Stream read error" || error == "Bitmap image is not valid")
                << name << ": " << error;
        } else {
            const Frame atLevel = decodeAtLevel(bytes, level());
            const Frame plain = decodeAtLevel(bytes, ConverterLevel::Portable);
            ASSERT_EQ(atLevel.width, plain.width) << name;
            ASSERT_EQ(atLevel.height, plain.height) << name;
            EXPECT_EQ(framePixels(atLevel), framePixels(plain)) << name;
        }
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

INSTANTIATE_TEST_SUITE_P(Level, Fixtures, ::testing::ValuesIn(vectorLevels), levelParamName);

}  // namespace
}  // namespace flimbrel::bmp::test
