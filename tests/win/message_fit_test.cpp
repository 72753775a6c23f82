// How a message box's text is fitted to the screen: only a word too wide for the box changes,
// keeping its start and, where it fits, its file name and final period.
#include <gtest/gtest.h>

#include <string>

#include "win/message_fit.h"

namespace flimbrel::test {
namespace {

using win::fitToWidth;

// One pixel a UTF-16 unit, so the cases read as character counts.
int unitWidth(std::wstring_view text) { return static_cast<int>(text.size()); }

TEST(MessageFit, AWordTooWideLosesItsMiddleAndKeepsWhatTellsTheFile)
{
    struct Case {
        const wchar_t* text;
        int maxWidth;
        const wchar_t* shown;
    };
    const Case cases[] = {
        // Fits: untouched, spaces and blank lines as they were.
        {L"Cannot open file C:\\a\\b.bmp.", 40, L"Cannot open file C:\\a\\b.bmp."},
        {L"first\n\n2 more  frames", 6, L"first\n\n2 more  frames"},
        // The folders lose their end; the file name and the period stay whole.
        {L"Cannot open file C:\\frames\\very\\long\\folder\\name\\A.bmp.", 20,
         L"Cannot open file C:\\frames\\ve\u2026\\A.bmp."},
        {L"Cannot open file /home/me/frames/very/long/folder/A.bmp.", 20,
         L"Cannot open file /home/me/fra\u2026/A.bmp."},
        // The name itself too long (or no room left for the folders): the middle of the word.
        {L"C:\\nnnnnnnnnnnnnnnnnnnnnnnnnnnnnn.bmp.", 20, L"C:\\nnnnnnn\u2026nnnn.bmp."},
        {L"C:\\frames\\aaaaaaaaaaa.bmp.", 20, L"C:\\frames\\\u2026aaaa.bmp."},
        // Every word on its own.
        {L"abcdefghij and klmnopqrst", 5, L"ab\u2026ij and kl\u2026st"},
    };
    for (const Case& item : cases) {
        const std::wstring shown = fitToWidth(item.text, unitWidth, item.maxWidth);
        EXPECT_EQ(shown, item.shown) << std::string(shown.begin(), shown.end());
    }
}

TEST(MessageFit, ACharacterOfTwoUnitsIsNeverCut)
{
    // Four characters beyond the plane of one unit: any cut inside one would leave half of it.
    const std::wstring wide = L"\U0001F600\U0001F600\U0001F600\U0001F600";
    for (int maxWidth = 1; maxWidth < 8; ++maxWidth) {
        const std::wstring shown = fitToWidth(wide, unitWidth, maxWidth);
        EXPECT_LE(static_cast<int>(shown.size()), maxWidth) << maxWidth;
        // Every high unit is followed by a low one, and every low one follows a high one.
        for (std::size_t index = 0; index < shown.size(); ++index) {
            const auto high = [&](std::size_t at) { return shown[at] >= 0xd800 && shown[at] <= 0xdbff; };
            const auto low = [&](std::size_t at) { return shown[at] >= 0xdc00 && shown[at] <= 0xdfff; };
            if (high(index)) {
                EXPECT_TRUE(index + 1 < shown.size() && low(index + 1)) << maxWidth;
            }
            if (low(index)) {
                EXPECT_TRUE(index > 0 && high(index - 1)) << maxWidth;
            }
        }
    }
}

}  // namespace
}  // namespace flimbrel::test
