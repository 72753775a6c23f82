// What the user reads when frames cannot be shown: one report at once, and the ones met while
// it was up or just after it gathered into one, on a hand-driven clock.
#include <gtest/gtest.h>

#include "engine/report_scheduler.h"
#include "tests/win/window_fixture.h"
#include "win/commands.h"

namespace flimbrel::test {
namespace {

using namespace win;

TEST(Report, ABrokenFrameIsReportedWithAPeriodAndTheFrameBeforeStays)
{
    WindowFixture window;
    window.form().loadSelection({window.writeFrame("A.bmp", 10, 10, 0x2060a0),
                                 window.writeFrame("B.bmp", 12, 6, 0xa06020),
                                 window.writeFile("bad.bmp", "XXXXXXXXXXXXXXXXXXXXXXXX")});
    window.click(kPlay);
    window.dueTick();  // B
    window.dueTick();  // bad.bmp
    ASSERT_TRUE(window.runUntil([&] { return !window.boxes().empty(); }));
    EXPECT_EQ(window.boxes()[0].text, L"Bitmap image is not valid.");
    EXPECT_EQ(window.boxes()[0].caption, L"Flimbrel");
    EXPECT_TRUE(window.boxes()[0].stopIcon);
    EXPECT_EQ(window.pixelAt({296, 0}), 0xa06020U);
    EXPECT_TRUE(window.form().sequencer().Playing());
}

TEST(Report, FailuresWhileTheUserCouldNotBeToldComeTogetherInOneReport)
{
    HandClock clock;
    WindowFixture window(clock.clock());
    std::vector<std::string> paths = {window.writeFrame("A.bmp", 4, 4, 0x808080)};
    for (const char* name : {"gone1.bmp", "gone2.bmp", "gone3.bmp", "gone4.bmp"})
        paths.push_back(window.writeFile("x", "") + "-" + name);  // never written: cannot be opened
    window.form().loadSelection(paths);
    window.click(kPlay);
    window.dueTick();  // gone1: reported at once
    ASSERT_TRUE(window.runUntil([&] { return window.boxes().size() == 1; }));
    EXPECT_EQ(window.boxes()[0].text,
              L"Cannot open file " + std::wstring(paths[1].begin(), paths[1].end()) + L".");
    // The user's second after the report: the next failures wait, gathered.
    for (int tick = 0; tick < 3; ++tick)
        window.dueTick();
    window.runPending();
    EXPECT_EQ(window.boxes().size(), 1U);
    clock.advance(ReportScheduler::kUserFirst);
    window.dueTick();  // A: shows, and lets the gathered report out
    ASSERT_TRUE(window.runUntil([&] { return window.boxes().size() == 2; }));
    const std::wstring& text = window.boxes()[1].text;
    const std::wstring second(paths[2].begin(), paths[2].end());
    EXPECT_EQ(text.rfind(L"Cannot open file " + second + L".\n\n2 more frames could not be shown.\n\n", 0),
              0U)
        << std::string(text.begin(), text.end());
    for (std::size_t index = 3; index < paths.size(); ++index)
        EXPECT_NE(text.find(std::wstring(paths[index].begin(), paths[index].end())), std::wstring::npos)
            << index;
}

TEST(Report, APathTooWideForTheScreenLosesItsMiddleAndKeepsItsFileNameAndPeriod)
{
    WindowFixture window;
    // Never written: cannot be opened. Far wider than any screen's half in the message font.
    const std::string path = window.writeFile("x", "") + "-" + std::string(250, 'd') + "\\gone.bmp";
    window.form().loadSelection({window.writeFrame("A.bmp", 4, 4, 0x808080), path});
    window.click(kPlay);
    window.dueTick();
    ASSERT_TRUE(window.runUntil([&] { return !window.boxes().empty(); }));
    const std::wstring& text = window.boxes()[0].text;
    const std::wstring wide(path.begin(), path.end());
    const std::string shown(text.begin(), text.end());
    EXPECT_EQ(text.rfind(L"Cannot open file " + wide.substr(0, 12), 0), 0U) << shown;
    EXPECT_TRUE(text.ends_with(L"\\gone.bmp.")) << shown;
    EXPECT_NE(text.find(L"\u2026\\gone.bmp."), std::wstring::npos) << shown;
    EXPECT_LT(text.size(), wide.size()) << shown;
    // The whole box on the screen, its OK within reach.
    const RECT frame = window.boxes()[0].frame;
    const RECT screen = window.boxes()[0].screen;
    EXPECT_GE(frame.left, screen.left);
    EXPECT_LE(frame.right, screen.right);
    EXPECT_GE(frame.top, screen.top);
    EXPECT_LE(frame.bottom, screen.bottom);
}

}  // namespace
}  // namespace flimbrel::test
