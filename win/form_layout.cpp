#include "win/form_layout.h"

#include <commctrl.h>

#include "win/commands.h"

namespace flimbrel::win {

namespace {

constexpr RECT at(int left, int top, int width, int height)
{
    return {left, top, left + width, top + height};
}

// The list boxes hold no strings of their own: a million rows are only a count, each drawn
// from the frame list when it shows.
constexpr DWORD kListBoxStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_CLIPSIBLINGS |
                                LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_OWNERDRAWFIXED | LBS_NODATA |
                                LBS_NOINTEGRALHEIGHT;

}  // namespace

const std::vector<ControlLayout>& controlLayouts()
{
    static const std::vector<ControlLayout> layouts = {
        {kLabel1, L"STATIC", L"BMP's List:", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
         at(16, 40, 52, 13)},
        {kLabel2, L"STATIC", L"Frequency:", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
         at(24, 256, 53, 13)},
        {kListBox1, L"LISTBOX", L"", kListBoxStyle, at(16, 56, 249, 173)},
        {kTrackBar1, TRACKBAR_CLASSW, L"", WS_CHILD | WS_VISIBLE | TBS_HORZ | TBS_TOP | TBS_AUTOTICKS,
         at(16, 272, 217, 45)},
        {kProgressBar1, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, at(24, 352, 209, 25)},
        {kPlay, L"BUTTON", L"Play", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, at(80, 392, 75, 25)},
        {kStop, L"BUTTON", L"Stop", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, at(160, 392, 75, 25)},
        {kDeleteSelected, L"BUTTON", L"Delete Selected", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
         at(176, 240, 89, 25)},
        {kRadioButton1, L"BUTTON", L"Loop", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, at(24, 328, 97, 17)},
        {kListBox2, L"LISTBOX", L"", kListBoxStyle, at(16, 56, 249, 173)},
    };
    return layouts;
}

const std::vector<unsigned short>& tabOrder()
{
    static const std::vector<unsigned short> order = {kListBox1,       kTrackBar1,    kPlay,    kStop,
                                                      kDeleteSelected, kRadioButton1, kListBox2};
    return order;
}

int scaled(int value, int dpi) { return MulDiv(value, dpi, kLayoutDpi); }

RECT scaled(const RECT& bounds, int dpi)
{
    return {scaled(bounds.left, dpi), scaled(bounds.top, dpi), scaled(bounds.right, dpi),
            scaled(bounds.bottom, dpi)};
}

}  // namespace flimbrel::win
