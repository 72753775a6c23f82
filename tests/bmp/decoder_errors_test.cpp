#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bmp/decoder.h"
#include "core/error.h"

namespace flimbrel::bmp {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A 2 × 2 24-bit file: 14-byte file header, 40-byte info header, two 8-byte rows.
Bytes small24()
{
    Bytes b(14 + 40 + 16, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, 2);   // width
    put32(b, 22, 2);   // height
    put16(b, 26, 1);   // planes
    put16(b, 28, 24);  // bits per pixel
    // Bottom row: blue, green; top row: red, white.
    const std::uint8_t rows[] = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0};
    std::copy(std::begin(rows), std::end(rows), b.begin() + 54);
    return b;
}

Bytes prefix(Bytes b, std::size_t n)
{
    b.resize(n);
    return b;
}

std::string errorOf(const Bytes& b)
{
    try {
        decode(b);
    } catch (const Exception& e) {
        return e.message();
    }
    return "";
}

TEST(Decode, SmallRgb24IsUpright)
{
    const Frame f = decode(small24());
    ASSERT_EQ(f.width, 2);
    ASSERT_EQ(f.height, 2);
    EXPECT_EQ(f.pixels[0], 0xffff0000u);
    EXPECT_EQ(f.pixels[1], 0xffffffffu);
    EXPECT_EQ(f.pixels[2], 0xff0000ffu);
    EXPECT_EQ(f.pixels[3], 0xff00ff00u);
}

TEST(Decode, ErrorTable)
{
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
    };
    auto notBm = small24();
    notBm[1] = 'A';
    auto planes = small24();
    put16(planes, 26, 2);
    std::vector<Case> cases = {
        {"one byte", Bytes{'B'}, "Stream read error"},
        {"thirteen bytes", prefix(small24(), 13), "Stream read error"},
        {"not BM", notBm, "Bitmap image is not valid"},
        {"planes 2", planes, "Bitmap image is not valid"},
        {"ends inside info header", prefix(small24(), 30), "Stream read error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.bytes), c.error) << c.name;
}

}  // namespace
}  // namespace flimbrel::bmp
