#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "bmp/frame_file.h"
#include "bmp_test_support.h"
#include "error/exception.h"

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

TEST_F(FrameFile, EmptyFileIsAnEmptyFrame)
{
    const Frame frame = readFrameFile(write("empty.bmp", {}));
    EXPECT_EQ(frame.width, 0);
    EXPECT_EQ(frame.height, 0);
}

TEST_F(FrameFile, DecodeErrorsPassThrough)
{
    EXPECT_EQ(errorOf(write("short.bmp", {'B', 'M', 0})), "Stream read error");
    EXPECT_EQ(errorOf(write("text.bmp", Bytes(40, 'x'))), "Bitmap image is not valid");
}

TEST_F(FrameFile, CannotOpenNamesThePathAsPassed)
{
    const std::string missing = (folder_ / "missing.bmp").string();
    EXPECT_EQ(errorOf(missing), "Cannot open file " + missing);
    EXPECT_EQ(errorOf("no such dir/../x.bmp"), "Cannot open file no such dir/../x.bmp");
    EXPECT_EQ(errorOf(folder_.string()), "Cannot open file " + folder_.string());
    EXPECT_EQ(errorOf(""), "Cannot open file ");
}

TEST_F(FrameFile, CannotOpenWithoutReadPermission)
{
    // Root reads a file whatever its mode, so there is nothing to deny it.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: mode 000 does not deny reading";
    const std::string path = write("locked.bmp", Bytes(60, 0));
    fs::permissions(path, fs::perms::none);
    EXPECT_EQ(errorOf(path), "Cannot open file " + path);
}

}  // namespace
}  // namespace flimbrel::bmp::test
