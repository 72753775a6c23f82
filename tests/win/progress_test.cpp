// The progress bar as playback moves it: at most once a refresh, always to the newest position
// when it moves, and at once when playback ends, stops or a command moves it. The beat's clock
// stands still unless the test moves it, so every move but a refresh's first waits.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/win/window_fixture.h"
#include "win/commands.h"

namespace flimbrel::test {
namespace {

using namespace win;

enum class Then { NextRefresh, Stop, PassEnds, Reset };

struct BarCase {
    const char* name;
    bool loop;
    Then then;
    int shown;  // the bar's position after it, 3 being the last frame's
};

const BarCase kBarCases[] = {
    {"the next refresh's beat moves it to the newest", true, Then::NextRefresh, 3},
    {"Stop moves it at once", true, Then::Stop, 3},
    {"the end of a pass moves it at once", false, Then::PassEnds, 3},
    {"Reset Program moves it back at once", true, Then::Reset, 0},
};

TEST(ProgressBar, MovesOnceARefreshToTheNewestPositionAndAtOnceWhenPlaybackEndsOrACommandRuns)
{
    for (const BarCase& row : kBarCases) {
        WindowFixture window;
        window.form().loadSelection(
            {window.writeFrame("A.bmp", 4, 4, 0xd02010), window.writeFrame("B.bmp", 4, 4, 0x1030c0),
             window.writeFrame("C.bmp", 4, 4, 0x20b040), window.writeFrame("D.bmp", 4, 4, 0xd02010)});
        SendMessageW(window.control(kTrackBar1), TBM_SETPOS, TRUE, 2);
        SendMessageW(window.control(kRadioButton1), BM_SETCHECK, row.loop ? BST_CHECKED : BST_UNCHECKED, 0);
        const HWND bar = window.control(kProgressBar1);
        // Inside the bar's right end, where only a full bar is filled.
        const RECT bounds = window.boundsOf(bar);
        const POINT barEnd{bounds.right - 4, (bounds.top + bounds.bottom) / 2};
        const std::uint32_t emptyBar = window.pixelAt(barEnd);
        window.click(kPlay);
        window.dueTick();  // position 0, which the bar shows already
        window.dueTick();  // position 1: this refresh's move
        EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 1) << row.name;
        window.dueTick();  // position 2 waits for the next refresh
        if (row.then != Then::PassEnds)
            window.dueTick();  // and so does 3, replacing it
        EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 1) << row.name;
        EXPECT_TRUE(window.form().progress().waiting()) << row.name;
        window.runPending();
        EXPECT_EQ(window.pixelAt(barEnd), emptyBar) << row.name;

        switch (row.then) {
            case Then::NextRefresh: {
                const auto refresh =
                    std::chrono::ceil<std::chrono::milliseconds>(window.form().engine().refreshInterval());
                window.advanceBeat(refresh + std::chrono::milliseconds(1));
                ASSERT_FALSE(window.form().sequencer().nextTickIsDue()) << row.name;
                window.form().runTick();
                break;
            }
            case Then::Stop:
                window.click(kStop);
                break;
            case Then::PassEnds:
                window.dueTick();  // position 3, the last frame's, and playback ends
                EXPECT_FALSE(window.form().sequencer().Playing()) << row.name;
                break;
            case Then::Reset:
                window.press(VK_F1);
                break;
        }
        EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), row.shown) << row.name;
        EXPECT_FALSE(window.form().progress().waiting()) << row.name;
        if (row.shown == 3)
            EXPECT_TRUE(window.runUntil([&] { return window.pixelAt(barEnd) != emptyBar; })) << row.name;
        else {
            window.runPending();
            EXPECT_EQ(window.pixelAt(barEnd), emptyBar) << row.name;
        }
    }
}

// At speed 20 a frame falls due every 20 ms, less often than the screen refreshes: every
// position is on the bar as soon as its due tick has run.
TEST(ProgressBar, AtAPaceBelowTheRefreshRateEveryMoveIsSeenAtOnce)
{
    WindowFixture window;
    std::vector<std::string> paths;
    for (const char* name : {"A.bmp", "B.bmp", "C.bmp", "D.bmp", "E.bmp"})
        paths.push_back(window.writeFrame(name, 4, 4, 0x1030c0));
    window.form().loadSelection(paths);
    SendMessageW(window.control(kTrackBar1), TBM_SETPOS, TRUE, 20);
    ASSERT_LT(window.form().engine().refreshInterval(), std::chrono::milliseconds(20));
    window.click(kPlay);
    const HWND bar = window.control(kProgressBar1);
    for (int position = 0; position < 4; ++position) {
        window.advanceBeat(std::chrono::milliseconds(20));
        window.dueTick();
        EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), position);
        EXPECT_FALSE(window.form().progress().waiting()) << position;
    }
}

}  // namespace
}  // namespace flimbrel::test
