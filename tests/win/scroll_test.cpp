// The window's scroll bars: what the controls' area needs of them, never the image; the sheet
// of controls and image moved by the bars, the wheel and Tab, and nothing moved by resizing.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "tests/win/window_fixture.h"
#include "win/commands.h"
#include "win/form_scroll.h"

namespace flimbrel::test {
namespace {

using namespace win;

constexpr std::uint32_t kTeal = 0x108080;
// The controls' area at 96 DPI: the lists' and Delete's right edge, the buttons' bottom.
constexpr SIZE kControlsArea{265, 417};
constexpr int kLine = 8;

TEST(ScrollBars, EachBarComesWhenTheContentOverflowsItsSideOrTheOtherBarsRoom)
{
    // A vertical bar 17 wide, a horizontal one 15 high, on a bare client area of 300 × 200.
    const SIZE bare{300, 200};
    const SIZE thickness{17, 15};
    const struct {
        SIZE content;
        bool horizontal, vertical;
        SIZE page;
    } cases[] = {
        {{265, 190}, false, false, {300, 200}},
        {{300, 200}, false, false, {300, 200}},  // an exact fit
        {{301, 100}, true, false, {300, 185}},
        {{301, 186}, true, true, {283, 185}},  // the horizontal bar takes the room the height had
        {{280, 201}, false, true, {283, 200}},
        {{284, 201}, true, true, {283, 185}},  // the vertical bar takes the room the width had
        {{900, 900}, true, true, {283, 185}},
    };
    for (const auto& c : cases) {
        const ScrollBars bars = scrollBarsFor(c.content, bare, thickness);
        SCOPED_TRACE(testing::Message() << c.content.cx << " x " << c.content.cy);
        EXPECT_EQ(bars.horizontal, c.horizontal);
        EXPECT_EQ(bars.vertical, c.vertical);
        EXPECT_EQ(bars.page.cx, c.page.cx);
        EXPECT_EQ(bars.page.cy, c.page.cy);
    }
}

TEST(ScrollBars, AControlIsBroughtIntoViewByTheLeastScrollShowingItsStart)
{
    const struct {
        int origin, low, high, page, shown;
    } cases[] = {
        {0, 10, 50, 100, 0},     // in view already
        {0, 0, 100, 100, 0},     // exactly the page
        {40, -30, 10, 100, 10},  // above the page: its start goes to the top
        {0, 80, 130, 100, 30},   // below: its end goes to the bottom
        {0, 60, 260, 100, 60},   // longer than the page: its start at the top
        {20, -5, 200, 100, 15},  // longer, and its start just above
    };
    for (const auto& c : cases)
        EXPECT_EQ(originShowing(c.origin, c.low, c.high, c.page), c.shown)
            << "[" << c.low << ", " << c.high << ") from " << c.origin << " on " << c.page;
}

// The window's outer size, as the user drags it; the client area and the bars follow at once.
void resize(WindowFixture& window, int width, int height)
{
    SetWindowPos(window.form().handle(), nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    window.runPending();
}

SIZE clientSize(WindowFixture& window)
{
    RECT client;
    GetClientRect(window.form().handle(), &client);
    return {client.right, client.bottom};
}

bool shows(WindowFixture& window, DWORD bar)
{
    return (static_cast<DWORD>(GetWindowLongPtrW(window.form().handle(), GWL_STYLE)) & bar) != 0;
}

SCROLLINFO barInfo(WindowFixture& window, int bar)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window.form().handle(), bar, &info);
    return info;
}

void expectAt(WindowFixture& window, unsigned short id, RECT laidOut, POINT scrolled)
{
    const RECT bounds = window.boundsOf(window.control(id));
    OffsetRect(&laidOut, -scrolled.x, -scrolled.y);
    EXPECT_TRUE(EqualRect(&bounds, &laidOut)) << "control " << id << " at " << bounds.left << ","
                                              << bounds.top << " to " << bounds.right << "," << bounds.bottom;
}

// The wheel turned by `delta` (WHEEL_DELTA a notch, towards the user below 0) or, for
// WM_MOUSEHWHEEL, tilted (right above 0), as the system tells the focused control.
void turnWheel(WindowFixture& window, UINT message, int delta, HWND to = GetFocus())
{
    const auto high = static_cast<WORD>(static_cast<short>(delta));
    PostMessageW(to, message, MAKEWPARAM(0, high), MAKELPARAM(100, 100));
    window.runPending();
}

// A teal frame of the size given brought on screen by Play and a due tick.
void showFrame(WindowFixture& window, int width, int height)
{
    const std::string frame = window.writeFrame("frame.bmp", width, height, kTeal);
    window.form().loadSelection({frame, frame});
    window.click(kPlay);
    window.dueTick();
}

constexpr RECT kPlayPlace{80, 392, 155, 417};
constexpr RECT kNamesPlace{16, 56, 265, 229};

TEST(Scroll, BarsComeOnlyWhenTheClientIsSmallerThanTheControlsAndResizingMovesNothing)
{
    WindowFixture window;
    // A frame far wider than the window: it is cut off and asks for no bar.
    showFrame(window, 1500, 60);
    EXPECT_FALSE(shows(window, WS_HSCROLL));
    EXPECT_FALSE(shows(window, WS_VSCROLL));

    const struct {
        int width, height;
        bool horizontal, vertical;
    } sizes[] = {
        {600, 540, false, false},  // the image reaches 900 px past the edge
        {200, 540, true, false},  {600, 300, false, true},
        {200, 300, true, true},   {953, 574, false, false},  // back as laid out
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        resize(window, size.width, size.height);
        const SIZE client = clientSize(window);
        ASSERT_EQ(client.cx < kControlsArea.cx || client.cy < kControlsArea.cy,
                  size.horizontal || size.vertical)
            << "the test's window sizes do not give the client areas they mean: " << client.cx << " x "
            << client.cy;
        EXPECT_EQ(shows(window, WS_HSCROLL), size.horizontal);
        EXPECT_EQ(shows(window, WS_VSCROLL), size.vertical);
        const SCROLLINFO across = barInfo(window, SB_HORZ);
        const SCROLLINFO down = barInfo(window, SB_VERT);
        if (size.horizontal) {
            EXPECT_EQ(across.nMax + 1, kControlsArea.cx);
            EXPECT_EQ(static_cast<LONG>(across.nPage), client.cx);
        }
        if (size.vertical) {
            EXPECT_EQ(down.nMax + 1, kControlsArea.cy);
            EXPECT_EQ(static_cast<LONG>(down.nPage), client.cy);
        }
        expectAt(window, kPlay, kPlayPlace, {});
        expectAt(window, kListBox2, kNamesPlace, {});
        const RECT image = window.boundsOf(window.form().image().handle());
        EXPECT_EQ(image.left, 296);
        EXPECT_EQ(image.right - image.left, 1500);
        // Where the client reaches the image, the frame runs to the client's edge.
        if (client.cx > image.left) {
            EXPECT_EQ(window.pixelAt({client.cx - 1, 30}), kTeal);
        }
    }
}

TEST(Scroll, TheBarsMoveTheControlsAndTheImageAsOneSheetWithinTheControlsArea)
{
    WindowFixture window;
    showFrame(window, 100, 300);
    resize(window, 800, 300);
    ASSERT_TRUE(shows(window, WS_VSCROLL));
    ASSERT_FALSE(shows(window, WS_HSCROLL));
    const int page = clientSize(window).cy;
    const int bottom = kControlsArea.cy - page;
    ASSERT_GT(bottom, 2 * kLine);

    // Each request from where the one before left the sheet.
    const struct {
        const char* name;
        WORD request;
        int origin;
    } requests[] = {
        {"line down", SB_LINEDOWN, kLine},
        {"page down", SB_PAGEDOWN, std::min(kLine + page, bottom)},
        {"bottom", SB_BOTTOM, bottom},
        {"line down at the bottom", SB_LINEDOWN, bottom},
        {"line up", SB_LINEUP, bottom - kLine},
        {"page up", SB_PAGEUP, std::max(bottom - kLine - page, 0)},
        {"top", SB_TOP, 0},
        {"line up at the top", SB_LINEUP, 0},
        {"end of the scroll", SB_ENDSCROLL, 0},
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(r.name);
        SendMessageW(window.form().handle(), WM_VSCROLL, MAKEWPARAM(r.request, 0), 0);
        window.runPending();
        EXPECT_EQ(window.form().scrolled().y, r.origin);
        EXPECT_EQ(window.form().scrolled().x, 0);
        EXPECT_EQ(barInfo(window, SB_VERT).nPos, r.origin);
        expectAt(window, kPlay, kPlayPlace, {0, r.origin});
        expectAt(window, kListBox2, kNamesPlace, {0, r.origin});
        const RECT image = window.boundsOf(window.form().image().handle());
        EXPECT_EQ(image.top, -r.origin);
        EXPECT_EQ(image.left, 296);
    }

    // At the bottom the buttons end at the client's bottom, and the frame's last row has risen
    // with the sheet: what it uncovered shows the window's background.
    SendMessageW(window.form().handle(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    window.runPending();
    EXPECT_EQ(window.boundsOf(window.control(kPlay)).bottom, page);
    const int frameEnd = 300 - bottom;
    EXPECT_EQ(window.pixelAt({300, frameEnd - 1}), kTeal);
    EXPECT_EQ(window.pixelAt({300, frameEnd}), faceRgb());
    // The next frame comes where the sheet has put the image.
    window.dueTick();
    EXPECT_EQ(window.boundsOf(window.form().image().handle()).top, -bottom);
    EXPECT_EQ(window.pixelAt({300, frameEnd - 1}), kTeal);
    EXPECT_EQ(window.pixelAt({300, frameEnd}), faceRgb());

    // Grown tall enough again, the bar goes and the controls are back where they were laid out.
    resize(window, 800, 574);
    EXPECT_FALSE(shows(window, WS_VSCROLL));
    EXPECT_EQ(window.form().scrolled().y, 0);
    expectAt(window, kPlay, kPlayPlace, {});
    EXPECT_EQ(window.boundsOf(window.form().image().handle()).top, 0);
    EXPECT_EQ(window.pixelAt({300, 299}), kTeal);
}

TEST(Scroll, GrowingTheWindowWhileScrolledBringsTheSheetDownOnlyAsFarAsItMust)
{
    WindowFixture window;
    resize(window, 800, 300);
    SendMessageW(window.form().handle(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    // Taller, so less is hidden: the sheet comes down as far as the client grew.
    resize(window, 800, 360);
    const int page = clientSize(window).cy;
    EXPECT_EQ(window.form().scrolled().y, kControlsArea.cy - page);
    EXPECT_EQ(window.boundsOf(window.control(kPlay)).bottom, page);
}

TEST(Scroll, TheTrackBarsOwnMovesScrollNothing)
{
    WindowFixture window;
    resize(window, 200, 300);
    ASSERT_TRUE(shows(window, WS_HSCROLL));
    SetFocus(window.control(kTrackBar1));
    // The track bar tells its window of each move with WM_HSCROLL, as a bar of the window's would.
    for (const WORD key : {WORD{VK_RIGHT}, WORD{VK_NEXT}, WORD{VK_END}})
        window.press(key);
    EXPECT_EQ(SendMessageW(window.control(kTrackBar1), TBM_GETPOS, 0, 0), 20);
    EXPECT_EQ(window.form().scrolled().x, 0);
    EXPECT_EQ(window.form().scrolled().y, 0);
}

TEST(Scroll, TabBringsEachControlItReachesIntoView)
{
    WindowFixture window;
    resize(window, 230, 260);
    const SIZE page = clientSize(window);
    ASSERT_LT(page.cy, kControlsArea.cy);
    ASSERT_LT(page.cx, kControlsArea.cx);
    ASSERT_EQ(GetFocus(), window.control(kListBox2));
    const auto inView = [&](unsigned short id) {
        const RECT bounds = window.boundsOf(window.control(id));
        // Whole where it fits; its start where it does not.
        const bool across = bounds.right - bounds.left <= page.cx
                                ? bounds.left >= 0 && bounds.right <= page.cx
                                : bounds.left == 0;
        const bool down = bounds.bottom - bounds.top <= page.cy ? bounds.top >= 0 && bounds.bottom <= page.cy
                                                                : bounds.top == 0;
        return across && down;
    };
    const struct {
        bool backwards;
        unsigned short reached;
    } steps[] = {
        {false, kListBox1},       {false, kTrackBar1},     {false, kPlay},     {false, kStop},
        {false, kDeleteSelected}, {false, kRadioButton1},  {false, kListBox2},  // back at the top
        {true, kRadioButton1},    {true, kDeleteSelected},
    };
    int furthest = 0;
    for (const auto& step : steps) {
        window.press(VK_TAB, step.backwards);
        ASSERT_EQ(GetFocus(), window.control(step.reached));
        EXPECT_TRUE(inView(step.reached)) << "control " << step.reached << " with the sheet at "
                                          << window.form().scrolled().x << "," << window.form().scrolled().y;
        furthest = std::max<int>(furthest, window.form().scrolled().y);
    }
    EXPECT_EQ(furthest, kControlsArea.cy - page.cy);  // Play and Stop end the area
}

TEST(Scroll, TheWheelScrollsTheSheetWhereTheFocusedControlLeavesIt)
{
    WindowFixture window;
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    ASSERT_NE(lines, WHEEL_PAGESCROLL);
    const int notch = static_cast<int>(lines) * kLine;
    resize(window, 800, 300);
    const int bottom = kControlsArea.cy - clientSize(window).cy;
    ASSERT_GT(bottom, notch + 1);
    // The wheel goes to the focused control; a button leaves it to its window.
    SetFocus(window.control(kStop));
    const auto turn = [&](int delta) {
        turnWheel(window, WM_MOUSEWHEEL, delta);
        return window.form().scrolled().y;
    };
    EXPECT_EQ(turn(-WHEEL_DELTA), notch);      // towards the user: down
    EXPECT_EQ(turn(-WHEEL_DELTA / 2), notch);  // a fine wheel's half notch waits for its other half
    EXPECT_EQ(turn(-WHEEL_DELTA / 2), std::min(2 * notch, bottom));
    EXPECT_EQ(turn(-20 * WHEEL_DELTA), bottom);
    EXPECT_EQ(turn(WHEEL_DELTA), bottom - notch);
    EXPECT_EQ(turn(20 * WHEEL_DELTA), 0);

    // A list with rows to show takes the wheel itself.
    const std::string frame = window.writeFrame("A.bmp", 4, 4, kTeal);
    window.form().loadSelection(std::vector<std::string>(200, frame));
    SetFocus(window.control(kListBox2));
    EXPECT_EQ(turn(-WHEEL_DELTA), 0);
    EXPECT_GT(SendMessageW(window.control(kListBox2), LB_GETTOPINDEX, 0, 0), 0);
}

TEST(Scroll, OnlyTheHorizontalBarShowingThePlainWheelTurnsIt)
{
    WindowFixture window;
    resize(window, 200, 540);
    ASSERT_TRUE(shows(window, WS_HSCROLL));
    ASSERT_FALSE(shows(window, WS_VSCROLL));
    const int right = kControlsArea.cx - clientSize(window).cx;
    SetFocus(window.control(kPlay));
    turnWheel(window, WM_MOUSEWHEEL, -20 * WHEEL_DELTA);
    EXPECT_EQ(window.form().scrolled().x, right);
    EXPECT_EQ(window.form().scrolled().y, 0);
    // Tilted left, back to the start. Wine's button keeps a tilt, where Windows' hands it to
    // its window as it does the wheel, so the tilt is told to the window here.
    turnWheel(window, WM_MOUSEHWHEEL, -20 * WHEEL_DELTA, window.form().handle());
    EXPECT_EQ(window.form().scrolled().x, 0);
}

// A move to a monitor of 144 DPI while scrolled: the layout starts afresh at the sheet's start,
// and the bars reach the controls' scaled area.
TEST(Scroll, AtAnotherDensityTheBarsReachTheScaledControls)
{
    WindowFixture window;
    const auto atDensity = [](LONG value) { return static_cast<LONG>((value * 3 + 1) / 2); };
    resize(window, 300, 300);
    SendMessageW(window.form().handle(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    ASSERT_GT(window.form().scrolled().y, 0);
    RECT outer;
    GetWindowRect(window.form().handle(), &outer);
    // The same outer size, so both bars stay.
    const RECT suggested = outer;
    SendMessageW(window.form().handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    window.runPending();
    ASSERT_EQ(window.form().dpi(), 144);
    EXPECT_EQ(window.form().scrolled().y, 0);
    const RECT names{atDensity(kNamesPlace.left), atDensity(kNamesPlace.top), atDensity(kNamesPlace.right),
                     atDensity(kNamesPlace.bottom)};
    expectAt(window, kListBox2, names, {});
    EXPECT_EQ(window.boundsOf(window.form().image().handle()).left, atDensity(296));
    ASSERT_TRUE(shows(window, WS_VSCROLL));
    ASSERT_TRUE(shows(window, WS_HSCROLL));
    EXPECT_EQ(barInfo(window, SB_HORZ).nMax + 1, atDensity(kControlsArea.cx));
    EXPECT_EQ(barInfo(window, SB_VERT).nMax + 1, atDensity(kControlsArea.cy));
    SendMessageW(window.form().handle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(window.form().scrolled().y, 12);  // the line step grew too
}

}  // namespace
}  // namespace flimbrel::test
