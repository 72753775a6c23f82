#pragma once

#include <windows.h>

#include <vector>

namespace flimbrel::win {

// The window's layout as laid out for 96 pixels per inch: places and sizes in client pixels.
inline constexpr int kLayoutDpi = 96;
inline constexpr RECT kWindowBounds{212, 122, 212 + 953, 122 + 574};  // the outer frame
inline constexpr RECT kImage1Bounds{296, 0, 296 + 825, 521};
inline constexpr int kFontPixels = 11;  // "MS Sans Serif", height -11
inline constexpr int kScrollLine = 8;   // a scroll bar's line step, as the platform's forms take it

// The controls with windows of their own, in creation order: where two overlap (ListBox2 on
// ListBox1), the later lies on top.
struct ControlLayout {
    unsigned short id;
    const wchar_t* windowClass;
    const wchar_t* caption;
    DWORD style;
    RECT bounds;
};
const std::vector<ControlLayout>& controlLayouts();

// The stops of the Tab key, in order: ListBox1 first, as laid out; the progress bar takes no
// focus.
const std::vector<unsigned short>& tabOrder();

// A place or size of the layout at `dpi`.
int scaled(int value, int dpi);
RECT scaled(const RECT& bounds, int dpi);

}  // namespace flimbrel::win
