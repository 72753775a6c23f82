/*
 * Checks how decode treats broken, unsupported, empty and very large files. Small valid files are
 * built with writeBmp, then copies are cut short with prefix or have one or two header fields
 * overwritten by with16 and with32. The results go to decode, which must throw a DecodeError with
 * the right text and kind, return an empty frame, or, at the largest size, return a real one.
 */
#include <gtest/gtest.h>

#include <climits>

#include "bmp/decoder.h"
#include "bmp_test_support.h"

namespace flimbrel::bmp::test {
namespace {

// What the user reads, and whether the file was broken or only beyond what the decoder reads.
struct Failure {
    const char* text;
    DecodeError::Kind kind;
};
constexpr Failure readError{"Stream read error", DecodeError::Kind::BadFile};
constexpr Failure notValid{"Bitmap image is not valid", DecodeError::Kind::BadFile};
// Shares its text with notValid, so only the kind tells the two apart.
constexpr Failure notSupported{"Bitmap image is not valid", DecodeError::Kind::NotSupported};

// A 2 × 2 8-bit file with a 4-colour table: 14 + 40 header bytes, 16 table bytes, two 4-byte rows.
Bytes smallIndexed()
{
    BmpLayout layout;
    layout.width = 2;
    layout.height = 2;
    layout.bitsPerPixel = 8;
    layout.palette = samplePalette(4);
    // Keeps the table at 4 entries, so the pixels start at 14 + 40 + 16 = 70 and the cases can cut
    // the file at known places.
    layout.coloursUsed = 4;
    return writeBmp(layout, std::vector<std::uint32_t>{0, 1, 2, 3});
}

// A 2 × 1 file with a 12-byte header, where the width is a 16-bit field at offset 18. Change it
// with with16: a 32-bit write there would also overwrite the height.
Bytes smallCore()
{
    BmpLayout layout;
    layout.width = 2;
    layout.height = 1;
    layout.header = InfoHeader::Core12;
    return writeBmp(layout, std::vector<std::uint32_t>{1, 2});
}

// A 2 × 1 file whose three 4-byte masks follow the 40-byte header, at offsets 54, 58 and 62. A cut
// at 14 + 40 + 11 = 65 therefore leaves the last mask one byte short.
Bytes smallFields()
{
    BmpLayout layout;
    layout.width = 2;
    layout.height = 1;
    layout.bitsPerPixel = 16;
    layout.storage = Storage::BitFields;
    layout.masks = {0xf800, 0x07e0, 0x001f};
    return writeBmp(layout, std::vector<std::uint32_t>{1, 2});
}

// Takes the bytes by value and returns the changed copy, so calls can be nested to alter several
// fields of one file.
Bytes with32(Bytes bytes, std::size_t at, std::uint32_t value)
{
    put32(bytes, at, value);
    return bytes;
}

Bytes with16(Bytes bytes, std::size_t at, std::uint32_t value)
{
    put16(bytes, at, value);
    return bytes;
}

// Offsets in a file with a 40-byte header.
constexpr std::size_t infoSizeAt = 14, widthAt = 18, heightAt = 22, planesAt = 26, bitsAt = 28,
                      compressionAt = 30, coloursUsedAt = 46;

TEST(DecodeErrors, ExactTexts)
{
    Bytes notBm = smallIndexed();
    notBm[1] = 'A';
    // Built as a layout of its own because run-length storage needs encoded pixel data, which
    // changing header fields of a plain file would not give.
    BmpLayout rle;
    rle.width = 2;
    rle.height = 2;
    rle.bitsPerPixel = 8;
    rle.storage = Storage::RunLength;
    rle.topDown = true;
    rle.palette = samplePalette(2);
    const Bytes topDownRle = writeBmp(rle, std::vector<std::uint32_t>{0, 1, 1, 0});

    // Some cases also fix the order of checks: 13 bytes without "BM" is a read error, not an
    // invalid file. The colour count 0x40000001 times 4 bytes is 0x100000004, which would shrink
    // to 4 in 32 bits. A width of 16385 is one column more than the largest size decoded below,
    // and INT_MIN has no positive counterpart in an int.
    const struct Case {
        const char* name;
        Bytes bytes;
        Failure error;
    } cases[] = {
        {"1 byte", Bytes{'B'}, readError},
        {"13 bytes", prefix(smallIndexed(), 13), readError},
        {"13 bytes, not BM", Bytes(13, 'x'), readError},
        {"not BM", notBm, notValid},
        {"file header only", prefix(smallIndexed(), 14), readError},
        {"ends inside the header size", prefix(smallIndexed(), 17), readError},
        {"ends inside the info header", prefix(smallIndexed(), 40), readError},
        {"ends inside an OS/2 header", prefix(with32(smallIndexed(), infoSizeAt, 12), 20), readError},
        {"header size past the end", with32(smallIndexed(), infoSizeAt, 0xffffffff), readError},
        {"unknown header size", with32(smallIndexed(), infoSizeAt, 20), notValid},
        {"planes 0", with16(smallIndexed(), planesAt, 0), notValid},
        {"planes 2", with16(smallIndexed(), planesAt, 2), notValid},
        {"2 bits per pixel", with16(smallIndexed(), bitsAt, 2), notValid},
        {"RLE8 at 4 bits", with32(with16(smallIndexed(), bitsAt, 4), compressionAt, 1), notValid},
        {"RLE4 at 8 bits", with32(smallIndexed(), compressionAt, 2), notValid},
        {"bit fields at 8 bits", with32(smallIndexed(), compressionAt, 3), notValid},
        {"JPEG compression", with32(smallIndexed(), compressionAt, 4), notSupported},
        {"unknown compression", with32(smallIndexed(), compressionAt, 7), notValid},
        {"ends inside the colour table", prefix(smallIndexed(), 14 + 40 + 15), readError},
        {"ends inside the masks", prefix(smallFields(), 14 + 40 + 11), readError},
        {"mask with a hole", with32(smallFields(), 54, 0xf0f0), notSupported},
        {"257 colours", with32(smallIndexed(), coloursUsedAt, 257), notValid},
        {"colour count wraps", with32(smallIndexed(), coloursUsedAt, 0x40000001), notValid},
        {"negative width", with32(smallIndexed(), widthAt, 0xfffffffe), notValid},
        {"2^28 + 1 pixels", with32(with32(smallIndexed(), widthAt, 16385), heightAt, 16384), notSupported},
        {"largest sizes", with32(with32(smallIndexed(), widthAt, INT_MAX), heightAt, INT_MAX), notSupported},
        {"height INT_MIN", with32(smallIndexed(), heightAt, 0x80000000), notSupported},
        {"top-down run-length", topDownRle, notValid},
    };
    for (const auto& c : cases) {
        try {
            decode(c.bytes);
            // Reached only when decode returns normally. It records the failure without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.message(), c.error.text) << c.name;
            EXPECT_EQ(e.kind(), c.error.kind) << c.name;
        }
    }
}

TEST(DecodeErrors, EmptyAndZeroSizedFilesAreEmptyFrames)
{
    // Zero bytes give an empty frame, although a single byte is a read error. A zero width also
    // wins over a height of INT_MIN, which is refused when the width is 2.
    const struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"0 bytes", {}},
        {"width 0", with32(smallIndexed(), widthAt, 0)},
        {"height 0", with32(smallIndexed(), heightAt, 0)},
        {"width 0, height INT_MIN", with32(with32(smallIndexed(), widthAt, 0), heightAt, 0x80000000)},
        {"width 0, OS/2 header", with16(smallCore(), widthAt, 0)},
    };
    for (const auto& c : cases) {
        const Frame frame = decode(c.bytes);
        EXPECT_EQ(frame.width, 0) << c.name;
        EXPECT_EQ(frame.height, 0) << c.name;
        EXPECT_EQ(frame.pixels, nullptr) << c.name;
    }
}

// The largest frame allowed is decoded, not refused. Its file holds 8 bytes of pixels: the
// bottom row keeps those pixels and is black after them, and every other row is zero.
TEST(DecodeErrors, LargestAllowedSizeIsDecoded)
{
    // The frame has 2^28 pixels. At this width the 8 stored bytes, once two padded rows, all fall
    // in the bottom row. The file stores its bottom row first, so the first byte is index 2.
    const Frame frame = decode(with32(with32(smallIndexed(), widthAt, 16384), heightAt, 16384));
    EXPECT_EQ(frame.width, 16384);
    const std::uint32_t* bottom = frame.pixels.get() + std::size_t{16383} * 16384;
    EXPECT_EQ(bottom[0], 0xff000000u | samplePalette(4)[2]);
    // The first pixel after the data in a row that was begun is opaque black; bottom[-1], the end
    // of the row above, stays 0.
    EXPECT_EQ(bottom[8], 0xff000000u);
    EXPECT_EQ(frame.pixels[0], 0u);
    EXPECT_EQ(bottom[-1], 0u);
}

}  // namespace
}  // namespace flimbrel::bmp::test
