#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "bmp/decode_with.h"
#include "bmp/decoder.h"
#include "bmp_test_support.h"
#include "core/error.h"

namespace flimbrel::bmp::test {
namespace {

Bytes readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each fixture either decodes, the same with every level of converters, or
// fails with a user-facing text; under the sanitizer build this also replays them for
// memory errors.
TEST(Fixtures, EveryFixtureDecodesOrFailsCleanly)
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
            const Frame fast = decode(bytes);
            for (const Cpu cpu : {Cpu::Ssse3, Cpu::Portable}) {
                const Frame other = decodeWith(bytes, cpu);
                ASSERT_EQ(fast.width, other.width) << name;
                ASSERT_EQ(fast.height, other.height) << name;
                EXPECT_EQ(framePixels(fast), framePixels(other)) << name;
            }
        }
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace flimbrel::bmp::test
