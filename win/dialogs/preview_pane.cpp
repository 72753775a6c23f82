#include "win/dialogs/preview_pane.h"

#include <commctrl.h>

#include <utility>

#include "ui/texts.h"
#include "win/dialogs/dialog_ids.h"
#include "win/dialogs/picture_painter.h"
#include "win/dialogs/preview_window.h"
#include "win/dialogs/wide_text.h"

namespace flimbrel::win {

namespace {

// The pane's width and its margins, in dialog units, as the template has them.
constexpr int kPaneWidth = 110;
constexpr int kMargin = 4;
constexpr int kButtonSize = 14;
constexpr int kLabelHeight = 10;

// A magnifying glass, greyed when the button is disabled: the system has no stock glyph for
// "look at this picture" that every version draws.
void drawMagnifier(HDC dc, const RECT& area, bool enabled)
{
    const HPEN pen = ::CreatePen(PS_SOLID, 2, ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    const HGDIOBJ oldPen = ::SelectObject(dc, pen);
    const HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    const int side = std::min(area.right - area.left, area.bottom - area.top);
    const int left = area.left + (area.right - area.left - side) / 2 + side / 5;
    const int top = area.top + (area.bottom - area.top - side) / 2 + side / 5;
    const int lens = side * 2 / 5;
    ::Ellipse(dc, left, top, left + lens, top + lens);
    ::MoveToEx(dc, left + lens - 1, top + lens - 1, nullptr);
    ::LineTo(dc, left + side * 3 / 5, top + side * 3 / 5);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

}  // namespace

PreviewPane::PreviewPane(HWND page) : page_(page)
{
    const HWND button = ::GetDlgItem(page_, IDC_PREVIEW_BUTTON);
    const std::wstring hint = widened(texts::kPreview);
    ::SetWindowTextW(button, hint.c_str());  // what a screen reader says of the glyph
    tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, page_, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    if (tooltip_ != nullptr) {
        TTTOOLINFOW tool = {};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;  // understood by every comctl32, with or without a manifest
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = page_;
        tool.uId = reinterpret_cast<UINT_PTR>(button);
        tool.lpszText = const_cast<wchar_t*>(hint.c_str());
        ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    clear();
}

PreviewPane::~PreviewPane()
{
    if (tooltip_ != nullptr) {
        ::DestroyWindow(tooltip_);
    }
}

void PreviewPane::show(PreviewPicture preview)
{
    shown_ = std::move(preview);
    ::SetDlgItemTextW(page_, IDC_PICTURE_LABEL, previewLabel(shown_).c_str());
    ::EnableWindow(::GetDlgItem(page_, IDC_PREVIEW_BUTTON), shown_.kind == PreviewPicture::Kind::Picture);
    setCaption(previewCaption(shown_));
}

void PreviewPane::clear() { show(PreviewPicture{}); }

void PreviewPane::setCaption(const std::wstring& caption)
{
    const HWND picture = ::GetDlgItem(page_, IDC_PICTURE);
    ::SetWindowTextW(picture, caption.c_str());
    ::InvalidateRect(picture, nullptr, TRUE);
}

void PreviewPane::layOut()
{
    RECT units = {kPaneWidth, kMargin, kButtonSize, kLabelHeight};
    ::MapDialogRect(page_, &units);
    const int paneWidth = units.left, margin = units.top, button = units.right, label = units.bottom;
    RECT page;
    ::GetClientRect(page_, &page);
    const int left = page.right - paneWidth - margin;
    const int buttonTop = margin;
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    ::SetWindowPos(::GetDlgItem(page_, IDC_PREVIEW_BUTTON), nullptr, left + paneWidth - button, buttonTop,
                   button, button, flags);
    ::SetWindowPos(::GetDlgItem(page_, IDC_PICTURE_LABEL), nullptr, left, buttonTop + (button - label) / 2,
                   paneWidth - button - margin, label, flags);
    const int pictureTop = buttonTop + button + margin;
    const int pictureHeight = std::max(button, static_cast<int>(page.bottom) - pictureTop - 3 * margin);
    ::SetWindowPos(::GetDlgItem(page_, IDC_PICTURE), nullptr, left, pictureTop, paneWidth, pictureHeight,
                   flags);
    ::InvalidateRect(page_, nullptr, TRUE);
}

bool PreviewPane::draw(const DRAWITEMSTRUCT& item)
{
    if (item.CtlID == IDC_PICTURE) {
        drawPicture(item);
        return true;
    }
    if (item.CtlID != IDC_PREVIEW_BUTTON) {
        return false;
    }
    const bool enabled = (item.itemState & ODS_DISABLED) == 0;
    RECT face = item.rcItem;
    UINT state = DFCS_BUTTONPUSH;
    if ((item.itemState & ODS_SELECTED) != 0) {
        state |= DFCS_PUSHED;
    }
    ::DrawFrameControl(item.hDC, &face, DFC_BUTTON, state);
    drawMagnifier(item.hDC, item.rcItem, enabled);
    if ((item.itemState & ODS_FOCUS) != 0) {
        RECT focus = item.rcItem;
        ::InflateRect(&focus, -3, -3);
        ::DrawFocusRect(item.hDC, &focus);
    }
    return true;
}

void PreviewPane::drawPicture(const DRAWITEMSTRUCT& item)
{
    ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(COLOR_BTNFACE));
    if (shown_.kind == PreviewPicture::Kind::Picture && paintPicture(item.hDC, item.rcItem, shown_)) {
        return;
    }
    if (shown_.kind == PreviewPicture::Kind::Picture) {
        // The system would not paint it: say so, as for a picture too large to hold.
        shown_.kind = PreviewPicture::Kind::Invalid;
        ::SetWindowTextW(item.hwndItem, previewCaption(shown_).c_str());
        ::SetDlgItemTextW(page_, IDC_PICTURE_LABEL, previewLabel(shown_).c_str());
        ::EnableWindow(::GetDlgItem(page_, IDC_PREVIEW_BUTTON), FALSE);
    }
    wchar_t caption[64] = {};
    ::GetWindowTextW(item.hwndItem, caption, static_cast<int>(std::size(caption)));
    RECT area = item.rcItem;
    ::SetBkMode(item.hDC, TRANSPARENT);
    ::SetTextColor(item.hDC, ::GetSysColor(COLOR_BTNTEXT));
    ::DrawTextW(item.hDC, caption, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void PreviewPane::openWindow()
{
    if (shown_.kind != PreviewPicture::Kind::Picture) {
        return;
    }
    if (window_ != nullptr && ::IsWindow(window_)) {
        ::DestroyWindow(window_);
    }
    window_ = openPreviewWindow(::GetParent(page_), shown_);
}

}  // namespace flimbrel::win
