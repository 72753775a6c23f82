// The preview pane's reads on the engine's lane: what reaches the window, and what does not.
#include "win/dialogs/preview_loader.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "tests/bmp/bmp_test_support.h"

namespace flimbrel::win {
namespace {

constexpr UINT kReady = WM_APP + 7;

class PreviewLoaderTest : public bmp::test::TempFolderTest {
protected:
    void SetUp() override
    {
        window_ =
            ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        if (window_ == nullptr) {
            GTEST_SKIP() << "the system would not make a message-only window to post to";
        }
        TempFolderTest::SetUp();
    }
    void TearDown() override
    {
        if (window_ != nullptr) {
            ::DestroyWindow(window_);
            TempFolderTest::TearDown();
        }
    }

    std::string picture(const std::string& name, int width, int height) const
    {
        bmp::BmpLayout layout;
        layout.width = width;
        layout.height = height;
        return write(name, bmp::writeBmp(layout, std::vector<std::uint32_t>(
                                                     static_cast<std::size_t>(width * height), 0x808080)));
    }

    // Hands out the window's messages until the loader gives a picture for one of them; a
    // minute without one is a failure, not a hang.
    std::optional<PreviewPicture> nextPicture(PreviewLoader& loader) const
    {
        const ULONGLONG giveUp = ::GetTickCount64() + 60'000;
        while (::GetTickCount64() < giveUp) {
            MSG message;
            while (::PeekMessageW(&message, window_, kReady, kReady, PM_REMOVE)) {
                if (std::optional<PreviewPicture> picture = loader.take(message.wParam)) {
                    return picture;
                }
            }
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_POSTMESSAGE);
        }
        return std::nullopt;
    }

    HWND window_ = nullptr;
};

TEST_F(PreviewLoaderTest, OnlyTheNewestRequestReachesTheWindow)
{
    const std::string first = picture("first.bmp", 2, 2);
    const std::string second = picture("second.bmp", 6, 4);
    PreviewLoader loader(window_, kReady);
    EXPECT_TRUE(loader.load(first, 64, 64));
    EXPECT_TRUE(loader.load(second, 64, 64));
    const std::optional<PreviewPicture> shown = nextPicture(loader);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->kind, PreviewPicture::Kind::Picture);
    EXPECT_EQ(shown->frameWidth, 6) << "the first file's picture came through";
    EXPECT_EQ(shown->frameHeight, 4);
}

TEST_F(PreviewLoaderTest, AskingAgainForTheSameFileChangesNothing)
{
    const std::string file = picture("same.bmp", 3, 3);
    PreviewLoader loader(window_, kReady);
    EXPECT_TRUE(loader.load(file, 64, 64));
    EXPECT_FALSE(loader.load(file, 64, 64));
    const std::optional<PreviewPicture> shown = nextPicture(loader);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->frameWidth, 3);
    // Back to it after another file: read again, and shown again.
    EXPECT_TRUE(loader.load(picture("other.bmp", 1, 1), 64, 64));
    EXPECT_TRUE(loader.load(file, 64, 64));
    const std::optional<PreviewPicture> again = nextPicture(loader);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->frameWidth, 3);
}

TEST_F(PreviewLoaderTest, LoaderGoneBeforeItsReadEndsPostsNothing)
{
    const std::string file = picture("late.bmp", 300, 300);
    {
        PreviewLoader loader(window_, kReady);
        loader.load(file, 64, 64);
    }
    // The read may still be running on the lane; once the lane's threads are done, nothing
    // may have been posted to the window.
    const ULONGLONG giveUp = ::GetTickCount64() + 60'000;
    while (ThreadSystem::running() > 0 && ::GetTickCount64() < giveUp) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_POSTMESSAGE);
    }
    MSG message;
    EXPECT_FALSE(::PeekMessageW(&message, window_, kReady, kReady, PM_REMOVE));
}

}  // namespace
}  // namespace flimbrel::win
