// What the preview pane reads of a file and the texts it shows for it.
#include "win/dialogs/preview_picture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/bmp/bmp_test_support.h"

namespace flimbrel::win {
namespace {

using bmp::BmpLayout;
using bmp::writeBmp;
using bmp::test::Bytes;

BmpLayout layoutOf(int width, int height)
{
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    return layout;
}

Bytes goodBitmap(int width, int height, std::uint32_t colour = 0x336699)
{
    const std::vector<std::uint32_t> values(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour);
    return writeBmp(layoutOf(width, height), values);
}

class PreviewPictureTest : public bmp::test::TempFolderTest {};

struct FileCase {
    const char* what;
    const char* name;  // written into the test's folder, unless `bytes` is empty and `write` false
    bool write;
    Bytes bytes;
    PreviewPicture::Kind kind;
    std::wstring label;
    std::wstring caption;
};

TEST_F(PreviewPictureTest, TextsForGoodBadEmptyAndMissingFiles)
{
    Bytes notABitmap = {'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'};
    Bytes cutInItsHeader = goodBitmap(4, 3);
    cutInItsHeader.resize(20);
    Bytes tooLarge = goodBitmap(2, 2);  // the header claims a frame of 9000 x 9000
    bmp::test::put32(tooLarge, 18, 9000);
    bmp::test::put32(tooLarge, 22, 9000);
    const FileCase rows[] = {
        {"a good picture shows its own size, with the leading space", "good.bmp", true, goodBitmap(4, 3),
         PreviewPicture::Kind::Picture, L" (4x3)", L""},
        {"a name outside the ANSI code page", "\xe6\x97\xa5\xd0\xb6.bmp", true, goodBitmap(7, 2),
         PreviewPicture::Kind::Picture, L" (7x2)", L""},
        {"not a bitmap", "bad.bmp", true, notABitmap, PreviewPicture::Kind::None, L"Picture:", L"(None)"},
        {"a header cut short", "cut.bmp", true, cutInItsHeader, PreviewPicture::Kind::None, L"Picture:",
         L"(None)"},
        {"an empty file", "empty.bmp", true, {}, PreviewPicture::Kind::None, L"Picture:", L"(None)"},
        {"a file that is not there",
         "missing.bmp",
         false,
         {},
         PreviewPicture::Kind::None,
         L"Picture:",
         L"(None)"},
        {"a folder", "folder.bmp", false, {}, PreviewPicture::Kind::None, L"Picture:", L"(None)"},
        {"a frame too large to hold for a preview is not decoded", "large.bmp", true, tooLarge,
         PreviewPicture::Kind::Invalid, L"Picture:", L"Invalid image"},
    };
    std::filesystem::create_directory(bmp::test::fromUtf8(path("folder.bmp")));
    for (const FileCase& row : rows) {
        const std::string file = row.write ? write(row.name, row.bytes) : path(row.name);
        const PreviewPicture preview = readPreview(file, 64, 64);
        EXPECT_EQ(preview.kind, row.kind) << row.what;
        EXPECT_EQ(previewLabel(preview), row.label) << row.what;
        EXPECT_EQ(previewCaption(preview), row.caption) << row.what;
    }
    EXPECT_EQ(readPreview("", 64, 64).kind, PreviewPicture::Kind::None) << "no file at all";
}

TEST_F(PreviewPictureTest, PipeIsNeverRead)
{
    // Nobody ever writes to it: a read would wait for ever, so only a disk file is read.
    const std::string name = "\\\\.\\pipe\\flimbrel-preview-" + std::to_string(::GetCurrentProcessId());
    const HANDLE pipe =
        ::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 4, 0, 0, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    EXPECT_EQ(readPreview(name, 64, 64).kind, PreviewPicture::Kind::None);
    ::CloseHandle(pipe);
}

TEST_F(PreviewPictureTest, PictureIsShrunkToFitKeepingItsShapeAndColours)
{
    // Left half black, right half white: a shrunk column straddling the edge averages them.
    const int width = 300, height = 100;
    std::vector<std::uint32_t> values(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            values[static_cast<std::size_t>(y * width + x)] = x < 150 ? 0x000000 : 0xffffff;
        }
    }
    const PreviewPicture preview =
        readPreview(write("wide.bmp", writeBmp(layoutOf(width, height), values)), 3, 64);
    ASSERT_EQ(preview.kind, PreviewPicture::Kind::Picture);
    EXPECT_EQ(preview.frameWidth, width);
    EXPECT_EQ(preview.frameHeight, height);
    EXPECT_EQ(preview.width, 3);
    EXPECT_EQ(preview.height, 1);  // 300 x 100 into 3 wide: one row, the shape kept
    EXPECT_EQ(preview.pixels, (std::vector<std::uint32_t>{0xff000000U, 0xff7f7f7fU, 0xffffffffU}));

    const PreviewPicture small = readPreview(write("small.bmp", goodBitmap(5, 3, 0x123456)), 64, 64);
    ASSERT_EQ(small.kind, PreviewPicture::Kind::Picture);
    EXPECT_EQ(small.width, 5) << "a picture that fits is never grown";
    EXPECT_EQ(small.height, 3);
    EXPECT_EQ(small.pixels.front(), 0xff123456U);
}

TEST_F(PreviewPictureTest, CancelledReadShowsNothing)
{
    const CancelFlag cancelled{true};
    EXPECT_EQ(readPreview(write("good.bmp", goodBitmap(8, 8)), 64, 64, &cancelled).kind,
              PreviewPicture::Kind::None);
}

}  // namespace
}  // namespace flimbrel::win
