// The window as it starts: its controls' places at 96 pixels per inch, their first state,
// and the menu with its shortcut texts.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "tests/win/window_fixture.h"
#include "win/commands.h"

namespace flimbrel::test {
namespace {

using namespace win;

struct Place {
    unsigned short id;
    const char* name;
    RECT bounds;  // client coordinates
};

const Place kPlaces[] = {
    {kListBox1, "ListBox1", {16, 56, 265, 229}},
    {kListBox2, "ListBox2", {16, 56, 265, 229}},
    {kTrackBar1, "TrackBar1", {16, 272, 233, 317}},
    {kProgressBar1, "ProgressBar1", {24, 352, 233, 377}},
    {kPlay, "Button1", {80, 392, 155, 417}},
    {kStop, "Button2", {160, 392, 235, 417}},
    {kDeleteSelected, "Button3", {176, 240, 265, 265}},
    {kRadioButton1, "RadioButton1", {24, 328, 121, 345}},
};

TEST(Window, ControlsStandWhereTheLayoutPutsThemAt96Dpi)
{
    WindowFixture window;
    ASSERT_EQ(window.form().dpi(), 96) << "the test's desktop is not at 96 pixels per inch";
    for (const Place& place : kPlaces) {
        const RECT bounds = window.boundsOf(window.control(place.id));
        EXPECT_TRUE(EqualRect(&bounds, &place.bounds))
            << place.name << " at " << bounds.left << "," << bounds.top << " to " << bounds.right << ","
            << bounds.bottom;
    }
    const RECT image = window.boundsOf(window.form().image().handle());
    EXPECT_EQ(image.left, 296);
    EXPECT_EQ(image.top, 0);
    RECT outer;
    GetWindowRect(window.form().handle(), &outer);
    EXPECT_EQ(outer.right - outer.left, 953);
    EXPECT_EQ(outer.bottom - outer.top, 574);
    // Clicks in the list area reach the name list, which lies on top.
    POINT inList{100, 100};
    EXPECT_EQ(ChildWindowFromPointEx(window.form().handle(), inList, CWP_SKIPINVISIBLE),
              window.control(kListBox2));
}

// What the system sends when the window moves to a monitor of 144 pixels per inch: the
// controls and their font grow by half, the frames stay one frame pixel to one screen pixel.
TEST(Window, AtAnotherDensityTheLayoutScalesAndFramesStayPixelForPixel)
{
    WindowFixture window;
    const auto atDensity = [](LONG value) { return static_cast<LONG>((value * 3 + 1) / 2); };
    const LRESULT itemHeight = SendMessageW(window.control(kListBox2), LB_GETITEMHEIGHT, 0, 0);
    RECT outer;
    GetWindowRect(window.form().handle(), &outer);
    RECT suggested{outer.left, outer.top, outer.left + atDensity(953), outer.top + atDensity(574)};
    SendMessageW(window.form().handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(window.form().dpi(), 144);
    for (const Place& place : kPlaces) {
        const RECT bounds = window.boundsOf(window.control(place.id));
        const RECT expected{atDensity(place.bounds.left), atDensity(place.bounds.top),
                            atDensity(place.bounds.right), atDensity(place.bounds.bottom)};
        EXPECT_TRUE(EqualRect(&bounds, &expected)) << place.name << " at " << bounds.left << "," << bounds.top
                                                   << " to " << bounds.right << "," << bounds.bottom;
    }
    GetWindowRect(window.form().handle(), &outer);
    EXPECT_EQ(outer.right - outer.left, atDensity(953));
    EXPECT_EQ(outer.bottom - outer.top, atDensity(574));
    // The list's font grew too: its items are taller.
    EXPECT_GT(SendMessageW(window.control(kListBox2), LB_GETITEMHEIGHT, 0, 0), itemHeight);

    window.form().loadSelection(
        {window.writeFrame("A.bmp", 60, 40, 0xc02040), window.writeFrame("B.bmp", 30, 20, 0x2040c0)});
    window.click(kPlay);
    window.dueTick();  // B
    const RECT image = window.boundsOf(window.form().image().handle());
    EXPECT_EQ(image.left, atDensity(296));
    EXPECT_EQ(image.top, 0);
    EXPECT_EQ(image.right - image.left, 30);
    EXPECT_EQ(image.bottom - image.top, 20);
    EXPECT_EQ(window.pixelAt({atDensity(296), 0}), 0x2040c0U);
    EXPECT_EQ(window.pixelAt({atDensity(296) + 29, 19}), 0x2040c0U);
    EXPECT_NE(window.pixelAt({atDensity(296) + 30, 0}), 0x2040c0U);
}

TEST(Window, StartsEmptyAtSpeed12WithDeleteEnabledAndLoopUnchecked)
{
    WindowFixture window;
    wchar_t title[64] = {};
    GetWindowTextW(window.form().handle(), title, 64);
    EXPECT_EQ(std::wstring(title), L"Flimbrel");
    EXPECT_EQ(SendMessageW(window.control(kListBox1), LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(window.control(kListBox2), LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(window.control(kTrackBar1), TBM_GETPOS, 0, 0), 12);
    EXPECT_EQ(SendMessageW(window.control(kTrackBar1), TBM_GETRANGEMIN, 0, 0), 2);
    EXPECT_EQ(SendMessageW(window.control(kTrackBar1), TBM_GETRANGEMAX, 0, 0), 20);
    EXPECT_EQ(SendMessageW(window.control(kProgressBar1), PBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(SendMessageW(window.control(kProgressBar1), PBM_GETRANGE, FALSE, 0), 100);
    EXPECT_TRUE(IsWindowEnabled(window.control(kDeleteSelected)));
    EXPECT_EQ(SendMessageW(window.control(kRadioButton1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_FALSE(window.form().sequencer().Playing());
    EXPECT_EQ(GetFocus(), window.control(kListBox2));
}

TEST(Window, MenuItemsShowTheirShortcutsRightOfTheirCaptions)
{
    WindowFixture window;
    const HMENU bar = GetMenu(window.form().handle());
    ASSERT_NE(bar, nullptr);
    const auto textOf = [](HMENU menu, UINT position) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
        return std::wstring(text);
    };
    EXPECT_EQ(textOf(bar, 0), L"File");
    EXPECT_EQ(textOf(bar, 1), L"Animation");
    EXPECT_EQ(textOf(bar, 2), L"About");
    const HMENU file = GetSubMenu(bar, 0);
    const HMENU animation = GetSubMenu(bar, 1);
    EXPECT_EQ(textOf(file, 0), L"Reset Program\tF1");
    EXPECT_EQ(textOf(file, 1), L"Exit\tEsc");
    EXPECT_EQ(textOf(animation, 0), L"Load BMP's\tCtrl+Z");
    EXPECT_EQ(textOf(animation, 1), L"Play\tCtrl+A");
    EXPECT_EQ(textOf(animation, 2), L"Stop\tCtrl+S");
    EXPECT_EQ(GetSubMenu(bar, 2), nullptr);
}

}  // namespace
}  // namespace flimbrel::test
