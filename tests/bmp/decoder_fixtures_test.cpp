#include <gtest/gtest.h>

#include "bmp/decoder.h"
#include "bmp/internal/decode_at_level.h"
#include "bmp_test_support.h"
#include "converter_levels.h"

namespace flimbrel::bmp::test {
namespace {

constexpr std::uint32_t K = 0xff000000;  // black: skipped, cut-off or out-of-table pixels
constexpr std::uint32_t Z = 0;           // rows the data never reaches: left as zeroed memory
constexpr std::uint32_t R = 0xffff0000, G = 0xff00ff00, B = 0xff0000ff, W = 0xffffffff;

struct FileFields {
    int width;
    int height;
    int bitsPerPixel;
    std::uint32_t compression;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    Bytes data;
    std::uint32_t dataOffset = 0;  // 0: right after the table
    std::size_t gap = 0;           // bytes between the table and the data
};

// A file with a 40-byte header, laid out field by field.
Bytes fileOf(const FileFields& f)
{
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    // 2: file size (unused by readers), 6: reserved, 10: data offset
    put32(b, 14, 40);                                            // info header size
    put32(b, 18, static_cast<std::uint32_t>(f.width));           // width
    put32(b, 22, static_cast<std::uint32_t>(f.height));          // height, negative for top-down
    put16(b, 26, 1);                                             // planes
    put16(b, 28, static_cast<std::uint32_t>(f.bitsPerPixel));    // bits per pixel
    put32(b, 30, f.compression);                                 // 0 plain, 1 RLE8, 2 RLE4
    put32(b, 46, static_cast<std::uint32_t>(f.palette.size()));  // colours used
    for (const std::uint32_t c : f.palette) {
        b.push_back(static_cast<std::uint8_t>(c));
        b.push_back(static_cast<std::uint8_t>(c >> 8));
        b.push_back(static_cast<std::uint8_t>(c >> 16));
        b.push_back(0);
    }
    b.insert(b.end(), f.gap, 0);
    put32(b, 10, f.dataOffset);
    b.insert(b.end(), f.data.begin(), f.data.end());
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

const std::vector<std::uint32_t> rgbw = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff};
const std::vector<std::uint32_t> sixteen = {0x000000, 0x010101, 0x020202, 0x030303, 0x040404, 0x050505,
                                            0x060606, 0x070707, 0x080808, 0x090909, 0x0a0a0a, 0x0b0b0b,
                                            0x0c0c0c, 0x0d0d0d, 0x0e0e0e, 0x0f0f0f};

std::uint32_t grey(std::uint32_t n) { return 0xff000000u | n << 16 | n << 8 | n; }

class DecodeFixtures : public EveryLevel {};

TEST_P(DecodeFixtures, HandBuiltFiles)
{
    // Hand-laid bytes, one field or row a line.
    // clang-format off
    const struct Case {
        const char* name;
        FileFields file;
        std::vector<std::uint32_t> pixels;  // top row first
    } cases[] = {
        {"RLE8: run, end of line, absolute with padding, delta across rows, end of bitmap",
         {4, 3, 8, 1, rgbw,
          {3, 1, 0, 0,              // bottom row: 3 × green, end of line
           0, 3, 2, 3, 1, 0,        // middle row: absolute blue white green, one pad byte
           0, 2, 1, 1,              // delta: one right, one up (to x 4 of the top row)
           0, 1}},                  // end of bitmap
         {K, K, K, K,  //
          B, W, G, K,  //
          G, G, G, K}},
        {"RLE4: alternating run, odd absolute run with padding",
         {6, 2, 4, 2, sixteen,
          {5, 0x12, 0, 0,             // bottom row: 1 2 1 2 1, end of line
           0, 5, 0x34, 0x56, 0x70, 0,  // top row: absolute 3 4 5 6 7, padded to a word
           1, 0x80, 0, 1}},            // then one 8, end of bitmap
         {grey(3), grey(4), grey(5), grey(6), grey(7), grey(8),  //
          grey(1), grey(2), grey(1), grey(2), grey(1), K}},
        {"RLE8: a run past the row end is cut there and ends the decoding",
         {3, 2, 8, 1, rgbw, {5, 1, 2, 2, 0, 1}},
         {Z, Z, Z,  //
          G, G, G}},
        {"RLE8: an absolute run past the row end ends the decoding",
         {3, 2, 8, 1, rgbw, {0, 4, 0, 1, 2, 3, 1, 1, 0, 1}},
         {Z, Z, Z,  //
          R, G, B}},
        {"RLE8: a delta leaving the image ends the decoding",
         {3, 2, 8, 1, rgbw, {1, 1, 0, 2, 0, 5, 2, 2}},
         {Z, Z, Z,  //
          G, K, K}},
        {"RLE8: a delta past the right edge ends the decoding",
         {3, 2, 8, 1, rgbw, {1, 1, 0, 2, 3, 0, 2, 2}},
         {Z, Z, Z,  //
          G, K, K}},
        {"RLE8: data cut inside an absolute run keeps its whole pixels",
         {4, 1, 8, 1, rgbw, {0, 4, 0, 2}},
         {R, B, K, K}},
        {"RLE8: data cut inside a delta",
         {2, 1, 8, 1, rgbw, {1, 0, 0, 2, 1}},
         {R, K}},
        {"RLE8: no end of bitmap", {2, 2, 8, 1, rgbw, {2, 2}}, {Z, Z, B, B}},
        {"RLE8: end of line past the top row", {1, 1, 8, 1, rgbw, {1, 3, 0, 0, 0, 0, 1, 1}}, {W}},
        {"RLE8: index past the table is black", {2, 1, 8, 1, rgbw, {1, 200, 1, 1}}, {K, G}},
        {"RLE4: a run past the row end is cut there", {3, 1, 4, 2, sixteen, {6, 0x9a, 0, 0, 1, 0xff}},
         {grey(9), grey(10), grey(9)}},
        {"24 bits: a row cut short keeps its whole pixels",
         {3, 2, 24, 0, {}, {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,  // bottom row, padded
                            255, 255, 255, 7}},                            // top row: one pixel and a byte
         {W, K, K,  //
          R, G, B}},
        {"1 bit: odd width, last byte partly used", {10, 1, 1, 0, {0x000000, 0xffffff}, {0xa5, 0xc0, 0, 0}},
         {W, K, W, K, K, W, K, W, W, W}},
        {"4 bits: odd width", {3, 1, 4, 0, sixteen, {0x12, 0x30, 0, 0}}, {grey(1), grey(2), grey(3)}},
        {"32 bits: the fourth byte is ignored", {2, 1, 32, 0, {}, {1, 2, 3, 0x00, 4, 5, 6, 0x80}},
         {0xff030201, 0xff060504}},
        {"16 bits: 5-bit channels scale to the full range",
         {3, 1, 16, 0, {}, {0xff, 0x7f, 0x21, 0x04, 0x10, 0x42, 0, 0}},
         {W, 0xff080808, 0xff848484}},
        {"bytes after the image are ignored", {1, 1, 24, 0, {}, {0, 0, 255, 0, 9, 9, 9, 9}}, {R}},
        {"data offset 0: the pixels follow the table", {1, 1, 8, 0, rgbw, {1, 0, 0, 0}, 0}, {G}},
        {"data offset inside the header: the pixels follow the table", {1, 1, 8, 0, rgbw, {1, 0, 0, 0}, 20},
         {G}},
        {"data offset inside the table: the pixels follow the table", {1, 1, 8, 0, rgbw, {1, 0, 0, 0}, 60},
         {G}},
        {"data offset past the end of the file: the pixels follow the table",
         {1, 1, 8, 0, rgbw, {1, 0, 0, 0}, 1000},
         {G}},
        {"data offset after a gap is used", {1, 1, 8, 0, rgbw, {2, 0, 0, 0}, 54 + 16 + 4, 4}, {B}},
        {"data offset at the end of the file: the pixels follow the table",
         {1, 1, 8, 0, rgbw, {3, 0, 0, 0}, 54 + 16 + 4},
         {W}},
    };
    // clang-format on
    for (const auto& c : cases) {
        const Frame frame = decodeAtLevel(fileOf(c.file), level());
        ASSERT_EQ(frame.width, c.file.width) << c.name;
        ASSERT_EQ(frame.height, c.file.height < 0 ? -c.file.height : c.file.height) << c.name;
        EXPECT_EQ(firstDifference(framePixels(frame), c.pixels, frame.width), "") << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Level, DecodeFixtures, ::testing::ValuesIn(allLevels), levelParamName);

TEST(DecodeColourTable, FullTableOf256ColoursIsAccepted)
{
    std::vector<std::uint32_t> palette(256, 0);
    palette[255] = 0x123456;
    const Frame frame = decode(fileOf({1, 1, 8, 0, palette, {255, 0, 0, 0}}));
    EXPECT_EQ(frame.pixels[0], 0xff123456u);
}

}  // namespace
}  // namespace flimbrel::bmp::test
