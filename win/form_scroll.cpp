#include "win/form_scroll.h"

#include <algorithm>

namespace flimbrel::win {

namespace {

int clampedOrigin(int origin, int content, int page)
{
    return std::clamp(origin, 0, std::max(content - page, 0));
}

}  // namespace

ScrollBars scrollBarsFor(SIZE content, SIZE bare, SIZE thickness)
{
    ScrollBars bars;
    bars.horizontal = content.cx > bare.cx;
    bars.vertical = content.cy > bare.cy;
    if (bars.horizontal && !bars.vertical)
        bars.vertical = content.cy > bare.cy - thickness.cy;
    if (bars.vertical && !bars.horizontal)
        bars.horizontal = content.cx > bare.cx - thickness.cx;
    bars.page = {std::max(bare.cx - (bars.vertical ? thickness.cx : 0), LONG{0}),
                 std::max(bare.cy - (bars.horizontal ? thickness.cy : 0), LONG{0})};
    return bars;
}

int originShowing(int origin, int low, int high, int page)
{
    if (low < 0)
        return origin + low;
    if (high > page)
        return origin + std::min(high - page, low);
    return origin;
}

void FormScroller::setContent(SIZE content, int line)
{
    content_ = content;
    line_ = line;
    fit();
}

void FormScroller::forgetOrigin() { origin_ = {}; }

void FormScroller::fit()
{
    // Showing or hiding a bar resizes the client area, which comes back here.
    if (fitting_ || IsIconic(window_))
        return;
    fitting_ = true;
    RECT client;
    GetClientRect(window_, &client);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
    // The system's bars are as thick as its metrics say at the window's own density.
    const UINT dpi = GetDpiForWindow(window_);
    const SIZE thickness{GetSystemMetricsForDpi(SM_CXVSCROLL, dpi),
                         GetSystemMetricsForDpi(SM_CYHSCROLL, dpi)};
    const SIZE bare{client.right + ((style & WS_VSCROLL) ? thickness.cx : 0),
                    client.bottom + ((style & WS_HSCROLL) ? thickness.cy : 0)};
    const ScrollBars bars = scrollBarsFor(content_, bare, thickness);
    const POINT to{clampedOrigin(origin_.x, content_.cx, bars.page.cx),
                   clampedOrigin(origin_.y, content_.cy, bars.page.cy)};
    // A page as long as the content hides its bar.
    const struct {
        int bar;
        LONG content, page, position;
    } axes[] = {{SB_VERT, content_.cy, bars.page.cy, to.y}, {SB_HORZ, content_.cx, bars.page.cx, to.x}};
    for (const auto& axis : axes) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMax = std::max(axis.content - 1, LONG{0});
        info.nPage = static_cast<UINT>(axis.page);
        info.nPos = axis.position;
        SetScrollInfo(window_, axis.bar, &info, TRUE);
    }
    scrollTo(to);
    fitting_ = false;
}

void FormScroller::scroll(int bar, WORD request)
{
    const bool horizontal = bar == SB_HORZ;
    const int content = horizontal ? content_.cx : content_.cy;
    const int page = horizontal ? this->page().cx : this->page().cy;
    int at = horizontal ? origin_.x : origin_.y;
    switch (request) {
        case SB_LINEUP:
            at -= line_;
            break;
        case SB_LINEDOWN:
            at += line_;
            break;
        case SB_PAGEUP:
            at -= page;
            break;
        case SB_PAGEDOWN:
            at += page;
            break;
        case SB_TOP:
            at = 0;
            break;
        case SB_BOTTOM:
            at = content;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The message's own position has 16 bits; the bar's tracking position has 32.
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(window_, bar, &info);
            at = info.nTrackPos;
            break;
        }
        default:
            return;
    }
    at = clampedOrigin(at, content, page);
    scrollTo(horizontal ? POINT{at, origin_.y} : POINT{origin_.x, at});
}

void FormScroller::wheel(bool horizontal, int delta)
{
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
    // Tilted right, the sheet goes right; turned away from the user, up.
    const int sign = horizontal ? 1 : -1;
    // Where only the horizontal bar shows, the plain wheel turns it, as the system's lists do.
    const bool sideways = horizontal || ((style & WS_VSCROLL) == 0 && (style & WS_HSCROLL) != 0);
    int& rest = wheelRest_[horizontal ? 1 : 0];
    rest += delta;
    const int notches = rest / WHEEL_DELTA;
    rest -= notches * WHEEL_DELTA;
    if (notches == 0)
        return;
    UINT lines = 3;
    SystemParametersInfoW(horizontal ? SPI_GETWHEELSCROLLCHARS : SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const SIZE page = this->page();
    const int step =
        lines == WHEEL_PAGESCROLL ? (sideways ? page.cx : page.cy) : static_cast<int>(lines) * line_;
    if (sideways)
        scrollTo({clampedOrigin(origin_.x + sign * notches * step, content_.cx, page.cx), origin_.y});
    else
        scrollTo({origin_.x, clampedOrigin(origin_.y + sign * notches * step, content_.cy, page.cy)});
}

void FormScroller::bringIntoView(HWND control)
{
    RECT bounds;
    GetWindowRect(control, &bounds);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&bounds), 2);
    const SIZE page = this->page();
    scrollTo(
        {clampedOrigin(originShowing(origin_.x, bounds.left, bounds.right, page.cx), content_.cx, page.cx),
         clampedOrigin(originShowing(origin_.y, bounds.top, bounds.bottom, page.cy), content_.cy, page.cy)});
}

SIZE FormScroller::page() const
{
    RECT client;
    GetClientRect(window_, &client);
    return {client.right, client.bottom};
}

void FormScroller::scrollTo(POINT to)
{
    if (to.x == origin_.x && to.y == origin_.y)
        return;
    const int dx = origin_.x - to.x;
    const int dy = origin_.y - to.y;
    origin_ = to;
    SetScrollPos(window_, SB_HORZ, to.x, TRUE);
    SetScrollPos(window_, SB_VERT, to.y, TRUE);
    // The children move with what they showed; only the strip uncovered is painted afresh.
    ScrollWindowEx(window_, dx, dy, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

}  // namespace flimbrel::win
