#pragma once

#include <windows.h>

namespace flimbrel::win {

// Which of a window's scroll bars its content needs, and the page each bar then has.
struct ScrollBars {
    bool horizontal = false;
    bool vertical = false;
    SIZE page{};  // the client area beside the bars that show
};

// `bare` is the client area without bars; `thickness` a vertical bar's width (cx) and a
// horizontal bar's height (cy). One bar takes room from the other's side, so it may bring the
// other one with it.
ScrollBars scrollBarsFor(SIZE content, SIZE bare, SIZE thickness);

// The origin that shows the span [low, high) of the client area (at `origin`) on a page of
// `page` pixels, moving as little as it can; a span longer than the page shows its start.
int originShowing(int origin, int low, int high, int page);

// The main window's own scroll bars over the area its controls need. Scrolling moves every
// child window, the image too, as one sheet: the bars only ever reach the controls' area, so
// the image is never scrolled into view. Runs on the window's thread.
class FormScroller {
public:
    explicit FormScroller(HWND window) : window_(window) {}

    // The controls' area, measured with the sheet at its origin, and the distance of a line step.
    void setContent(SIZE content, int line);
    // Back to the origin without moving a control, for a layout that places them all afresh.
    void forgetOrigin();
    // The client area changed: the bars show or hide, and the sheet stays inside them.
    void fit();
    // WM_HSCROLL or WM_VSCROLL from the window's own bar (SB_HORZ or SB_VERT).
    void scroll(int bar, WORD request);
    // WM_MOUSEWHEEL (vertical) or WM_MOUSEHWHEEL, with its delta.
    void wheel(bool horizontal, int delta);
    // Scrolls as little as shows `control` whole, or its top-left part where it is bigger.
    void bringIntoView(HWND control);

    POINT origin() const { return origin_; }

private:
    SIZE page() const;
    void scrollTo(POINT origin);

    HWND window_;
    SIZE content_{};
    POINT origin_{};
    int line_ = 8;
    int wheelRest_[2] = {};  // a fine wheel's delta short of a notch, per direction
    bool fitting_ = false;
};

}  // namespace flimbrel::win
