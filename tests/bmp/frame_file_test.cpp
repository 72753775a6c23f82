/*
 * Checks that a bitmap on disk becomes the right frame, or fails with the exact message. Tests
 * write a file into the fixture's folder, then compare decoded pixels with computed ones, or the
 * text from errorOf with the expected error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bmp/frame_file.h"
#include "bmp_test_support.h"
#include "error/exception.h"
#include "system_probe.h"

namespace flimbrel::bmp::test {
namespace {

namespace fs = std::filesystem;

using FrameFile = TempFolderTest;

TEST_F(FrameFile, ReadsAndDecodesTheWholeFile)
{
    BmpLayout layout;
    layout.width = 3;
    layout.height = 2;
    const std::vector<std::uint32_t> values = {1, 2, 3, 4, 5, 6};
    const Frame frame = readFrameFile(write("a.bmp", writeBmp(layout, values)));
    ASSERT_EQ(frame.width, 3);
    ASSERT_EQ(frame.height, 2);
    EXPECT_EQ(framePixels(frame), expectedPixels(layout, values));
}

// Paths are UTF-8 everywhere: a name outside the system's 8-bit code page opens too.
TEST_F(FrameFile, OpensNamesBeyondAscii)
{
    BmpLayout layout;
    layout.width = 2;
    layout.height = 1;
    const std::vector<std::uint32_t> values = {7, 8};
    for (const char* name : {"\u00e4rger.bmp", "\u8868\u793a.bmp", "\U0001f600.bmp"}) {
        const Frame frame = readFrameFile(write(name, writeBmp(layout, values)));
        EXPECT_EQ(framePixels(frame), expectedPixels(layout, values)) << name;
    }
    const std::string missing = path("\u00e4-missing.bmp");
    EXPECT_EQ(errorOf(missing), "Cannot open file " + missing);
}

TEST_F(FrameFile, EmptyFileIsAnEmptyFrame)
{
    // Zero bytes count as a frame of no size, not as an error, unlike the three-byte file in the
    // next test.
    const Frame frame = readFrameFile(write("empty.bmp", {}));
    EXPECT_EQ(frame.width, 0);
    EXPECT_EQ(frame.height, 0);
}

TEST_F(FrameFile, DecodeErrorsPassThrough)
{
    EXPECT_EQ(errorOf(write("short.bmp", {'B', 'M', 0})), "Stream read error");
    // Forty bytes are fewer than the 54 before the pixels, yet the content is rejected before the
    // data runs out.
    EXPECT_EQ(errorOf(write("text.bmp", Bytes(40, 'x'))), "Bitmap image is not valid");
}

TEST_F(FrameFile, CannotOpenNamesThePathAsPassed)
{
    const std::string missing = (folder_ / "missing.bmp").string();
    EXPECT_EQ(errorOf(missing), "Cannot open file " + missing);
    // The path is neither normalised nor made absolute in the message.
    EXPECT_EQ(errorOf("no such dir/../x.bmp"), "Cannot open file no such dir/../x.bmp");
    // A folder exists but must be refused like a missing file; POSIX can open one for reading.
    EXPECT_EQ(errorOf(folder_.string()), "Cannot open file " + folder_.string());
    EXPECT_EQ(errorOf(""), "Cannot open file ");
}

TEST_F(FrameFile, CannotOpenWithoutReadPermission)
{
    if (const std::string why = whyPermissionsCannotDenyReading(); !why.empty())
        GTEST_SKIP() << why;
    const std::string path = write("locked.bmp", Bytes(60, 0));
    fs::permissions(fromUtf8(path), fs::perms::none);
    // Were the file opened, its 60 zero bytes would give a decoding error, so this message shows
    // that opening itself failed.
    EXPECT_EQ(errorOf(path), "Cannot open file " + path);
}

}  // namespace
}  // namespace flimbrel::bmp::test
