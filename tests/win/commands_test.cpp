// The commands driven as the user drives them: clicks, shortcuts through the message loop,
// and due ticks whose frames are read back from the window's surface.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "tests/win/window_fixture.h"
#include "win/commands.h"

namespace flimbrel::test {
namespace {

using namespace win;

constexpr std::uint32_t kRed = 0xd02010;
constexpr std::uint32_t kBlue = 0x1030c0;
constexpr std::uint32_t kGreen = 0x20b040;

TEST(Commands, PlayOnAnEmptyListReportsTheProgressBarsRangeError)
{
    WindowFixture window;
    window.click(kPlay);
    ASSERT_EQ(window.boxes().size(), 1U);
    EXPECT_EQ(window.boxes()[0].text, L"TProgressBar property out of range.");
    EXPECT_EQ(window.boxes()[0].caption, L"Flimbrel");
    EXPECT_TRUE(window.boxes()[0].stopIcon);
    EXPECT_FALSE(window.form().sequencer().Playing());
    EXPECT_TRUE(IsWindowEnabled(window.control(kDeleteSelected)));
}

// The box's own modal loop neither waits on the beat's timer nor matches shortcuts: the beat
// is served there all the same, and the frames go on.
TEST(Commands, AboutShowsTheCreditUnderTheTitleWithoutAnIconAndPlaybackGoesOnBehindIt)
{
    WindowFixture window;
    window.form().loadSelection(
        {window.writeFrame("A.bmp", 4, 4, kRed), window.writeFrame("B.bmp", 4, 4, kBlue)});
    SendMessageW(window.control(kRadioButton1), BM_SETCHECK, BST_CHECKED, 0);
    window.click(kPlay);
    const std::int64_t before = window.form().sequencer().TickCount();
    window.advanceBeat(std::chrono::milliseconds(120));  // ten due ticks at speed 12
    window.closeBoxesWhen([&] { return window.form().sequencer().TickCount() >= before + 120; });
    SendMessageW(window.form().handle(), WM_COMMAND, MAKEWPARAM(kAbout, 0), 0);
    ASSERT_EQ(window.boxes().size(), 1U);
    EXPECT_EQ(window.boxes()[0].caption, L"Flimbrel");
    EXPECT_EQ(window.boxes()[0].text, L"Flimbrel, by the Flimbrel developers, 2026");
    EXPECT_FALSE(window.boxes()[0].stopIcon);
    EXPECT_EQ(window.form().sequencer().TickCount(), before + 120);
    EXPECT_TRUE(window.form().sequencer().Playing());
    EXPECT_EQ(window.form().sequencer().FrameIndex(), 0);  // ten steps from 0 over two frames
}

// Frames of their own sizes at (296, 0): B, then A, as the due ticks after Play show them.
TEST(Commands, DueTicksShowEachFrameAtItsOwnSizeAtTheImagesCorner)
{
    WindowFixture window;
    window.form().loadSelection(
        {window.writeFrame("A.bmp", 60, 40, kRed), window.writeFrame("B.bmp", 30, 20, kBlue)});
    EXPECT_EQ(SendMessageW(window.control(kListBox2), LB_GETCOUNT, 0, 0), 2);
    // Inside the progress bar's right end, where only a full bar is filled.
    const RECT bar = window.boundsOf(window.control(kProgressBar1));
    const POINT barEnd{bar.right - 4, (bar.top + bar.bottom) / 2};
    const std::uint32_t emptyBar = window.pixelAt(barEnd);
    window.click(kPlay);
    ASSERT_TRUE(window.form().sequencer().Playing());
    EXPECT_FALSE(IsWindowEnabled(window.control(kDeleteSelected)));

    struct Shown {
        const char* name;
        int width, height;
        std::uint32_t colour;
    };
    for (const Shown& shown : {Shown{"B", 30, 20, kBlue}, Shown{"A", 60, 40, kRed}}) {
        window.dueTick();
        const RECT image = window.boundsOf(window.form().image().handle());
        EXPECT_EQ(image.left, 296) << shown.name;
        EXPECT_EQ(image.top, 0) << shown.name;
        EXPECT_EQ(image.right - image.left, shown.width) << shown.name;
        EXPECT_EQ(image.bottom - image.top, shown.height) << shown.name;
        // Its first and last pixels, and just past them the window's background.
        EXPECT_EQ(window.pixelAt({296, 0}), shown.colour) << shown.name;
        EXPECT_EQ(window.pixelAt({296 + shown.width - 1, shown.height - 1}), shown.colour) << shown.name;
        EXPECT_EQ(window.pixelAt({296 + shown.width, 0}), faceRgb()) << shown.name;
        EXPECT_EQ(window.pixelAt({296, shown.height}), faceRgb()) << shown.name;
    }
    // Loop unchecked: the pass ended on A, the progress bar full, Delete still disabled.
    EXPECT_FALSE(window.form().sequencer().Playing());
    EXPECT_EQ(SendMessageW(window.control(kProgressBar1), PBM_GETPOS, 0, 0), 1);
    // The bar's moves are painted once the queue runs dry.
    window.runPending();
    EXPECT_NE(window.pixelAt(barEnd), emptyBar);
    EXPECT_FALSE(IsWindowEnabled(window.control(kDeleteSelected)));
}

TEST(Commands, StopKeepsTheFrameAndEnablesDelete)
{
    WindowFixture window;
    window.form().loadSelection({window.writeFrame("A.bmp", 8, 8, kRed),
                                 window.writeFrame("B.bmp", 8, 8, kBlue),
                                 window.writeFrame("C.bmp", 8, 8, kGreen)});
    window.click(kPlay);
    window.dueTick();
    window.click(kStop);
    EXPECT_FALSE(window.form().sequencer().Playing());
    EXPECT_TRUE(IsWindowEnabled(window.control(kDeleteSelected)));
    EXPECT_EQ(window.form().sequencer().FrameIndex(), 1);
    EXPECT_EQ(window.pixelAt({300, 4}), kBlue);
    // Play again: the next due tick shows index 1 again.
    window.click(kPlay);
    window.dueTick();
    EXPECT_EQ(window.form().sequencer().FrameIndex(), 1);
}

TEST(Commands, DeleteSelectedRemovesTheSelectedNames)
{
    WindowFixture window;
    window.form().loadSelection(
        {window.writeFrame("A.bmp", 4, 4, kRed), window.writeFrame("B.bmp", 4, 4, kBlue),
         window.writeFrame("C.bmp", 4, 4, kGreen), window.writeFrame("D.bmp", 4, 4, kRed)});
    const HWND names = window.control(kListBox2);
    SendMessageW(names, LB_SETSEL, TRUE, 1);
    SendMessageW(names, LB_SETSEL, TRUE, 3);
    window.click(kDeleteSelected);
    const std::vector<std::string> expected = {"A.bmp", "C.bmp"};
    EXPECT_EQ(window.form().frames().names(), expected);
    EXPECT_EQ(SendMessageW(names, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(window.control(kListBox1), LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(names, LB_GETSELCOUNT, 0, 0), 0);
    // Nothing selected: nothing removed.
    window.click(kDeleteSelected);
    EXPECT_EQ(window.form().frames().count(), 2);
}

// Each row starts from a window playing three frames at speed 5, focus in the name list.
enum class Effect { Nothing, Reset, Plays, Stops, Exits };

struct Shortcut {
    const char* keys;
    WORD key;
    bool shift, ctrl, alt;
    Effect effect;
};

const Shortcut kShortcuts[] = {
    {"F1", VK_F1, false, false, false, Effect::Reset},
    {"Shift+F1", VK_F1, true, false, false, Effect::Nothing},
    {"Ctrl+F1", VK_F1, false, true, false, Effect::Nothing},
    {"Ctrl+S", 'S', false, true, false, Effect::Stops},
    {"Ctrl+Shift+S", 'S', true, true, false, Effect::Nothing},
    {"Alt+S", 'S', false, false, true, Effect::Nothing},
    {"S", 'S', false, false, false, Effect::Nothing},
    {"Ctrl+A", 'A', false, true, false, Effect::Plays},  // a restart: the count taken afresh
    {"Ctrl+Shift+A", 'A', true, true, false, Effect::Nothing},
    {"Esc", VK_ESCAPE, false, false, false, Effect::Exits},
    {"Shift+Esc", VK_ESCAPE, true, false, false, Effect::Nothing},
};

TEST(Commands, ShortcutsMatchOnlyTheirExactModifiersBeforeTheFocusedControl)
{
    for (const Shortcut& shortcut : kShortcuts) {
        WindowFixture window;
        window.form().loadSelection({window.writeFrame("A.bmp", 4, 4, kRed),
                                     window.writeFrame("B.bmp", 4, 4, kBlue),
                                     window.writeFrame("C.bmp", 4, 4, kGreen)});
        window.click(kPlay);
        SendMessageW(window.control(kTrackBar1), TBM_SETPOS, TRUE, 5);
        window.dueTick();
        SetFocus(window.control(kListBox2));
        window.press(shortcut.key, shortcut.shift, shortcut.ctrl, shortcut.alt);
        const HWND form = window.form().handle();
        const bool alive = IsWindow(form) != 0;
        EXPECT_EQ(alive, shortcut.effect != Effect::Exits) << shortcut.keys;
        if (!alive)
            continue;
        const bool reset = window.form().frames().count() == 0;
        EXPECT_EQ(reset, shortcut.effect == Effect::Reset) << shortcut.keys;
        EXPECT_EQ(SendMessageW(window.control(kTrackBar1), TBM_GETPOS, 0, 0), reset ? 12 : 5)
            << shortcut.keys;
        EXPECT_EQ(window.form().sequencer().Playing(),
                  shortcut.effect != Effect::Reset && shortcut.effect != Effect::Stops)
            << shortcut.keys;
        EXPECT_EQ(window.form().sequencer().FrameIndex(), shortcut.effect == Effect::Plays ? 0 : 1)
            << shortcut.keys;
        EXPECT_TRUE(window.boxes().empty()) << shortcut.keys;
    }
}

TEST(Commands, ResetProgramEmptiesTheListsAndPutsTheSpeedBackTo12)
{
    WindowFixture window;
    window.form().loadSelection(
        {window.writeFrame("A.bmp", 4, 4, kRed), window.writeFrame("B.bmp", 4, 4, kBlue)});
    SendMessageW(window.control(kRadioButton1), BM_SETCHECK, BST_CHECKED, 0);
    window.click(kPlay);
    SendMessageW(window.control(kTrackBar1), TBM_SETPOS, TRUE, 20);
    window.dueTick();
    SendMessageW(window.form().handle(), WM_COMMAND, MAKEWPARAM(kResetProgram, 0), 0);
    window.runPending();
    EXPECT_EQ(window.form().frames().count(), 0);
    EXPECT_EQ(SendMessageW(window.control(kListBox2), LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(window.control(kTrackBar1), TBM_GETPOS, 0, 0), 12);
    EXPECT_EQ(SendMessageW(window.control(kProgressBar1), PBM_GETPOS, 0, 0), 0);
    EXPECT_TRUE(IsWindowEnabled(window.control(kDeleteSelected)));
    EXPECT_FALSE(window.form().sequencer().Playing());
    // Loop is left as it was, and the image shows the background again.
    EXPECT_EQ(SendMessageW(window.control(kRadioButton1), BM_GETCHECK, 0, 0), BST_CHECKED);
    ASSERT_TRUE(window.runUntil([&] { return window.pixelAt({297, 1}) == faceRgb(); }));
}

}  // namespace
}  // namespace flimbrel::test
