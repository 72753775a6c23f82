#include "win/frame_display.h"

namespace flimbrel::win {

namespace {

constexpr wchar_t kClassName[] = L"FlimbrelFrame";

void registerClassOnce()
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;  // replaced once the window exists
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // No background brush: every paint covers the whole area in one go, so a frame never
        // flickers through an erase.
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

}  // namespace

FrameDisplay::FrameDisplay(HWND parent, RECT bounds)
{
    registerClassOnce();
    window_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, bounds.left,
                              bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameDisplay::procedure));
}

FrameDisplay::~FrameDisplay()
{
    if (IsWindow(window_)) {
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW));
        DestroyWindow(window_);
    }
}

void FrameDisplay::setPicture(bmp::Frame frame)
{
    if (frame.width > 0 && frame.height > 0 && frame.pixels) {
        RECT now;
        GetClientRect(window_, &now);
        // Device pixels: at any density one frame pixel is one screen pixel.
        if (now.right != frame.width || now.bottom != frame.height)
            SetWindowPos(window_, nullptr, 0, 0, frame.width, frame.height,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        frame_ = std::move(frame);
    } else {
        frame_ = {};
    }
    InvalidateRect(window_, nullptr, FALSE);
    // Pictures come at most once a refresh (the engine paces them): painted now rather than
    // when the queue next runs dry, which a busy beat might put off.
    UpdateWindow(window_);
}

void FrameDisplay::clear()
{
    frame_ = {};
    InvalidateRect(window_, nullptr, FALSE);
}

void FrameDisplay::forgetPicture() { frame_ = {}; }

void FrameDisplay::moveTo(POINT place)
{
    SetWindowPos(window_, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FrameDisplay::paint(HDC dc, const RECT& area)
{
    ++paints_;
    RECT client;
    GetClientRect(window_, &client);
    const int width = frame_.pixels ? frame_.width : 0;
    const int height = frame_.pixels ? frame_.height : 0;
    if (width > 0) {
        // 0xffRRGGBB in memory is a top-down 32-bit DIB's blue, green, red, unused.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                          static_cast<UINT>(height), frame_.pixels.get(), &info, DIB_RGB_COLORS);
    }
    // What the frame does not cover (all of it when there is none) shows the background.
    const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    const RECT right{width, 0, client.right, client.bottom};
    const RECT below{0, height, width, client.bottom};
    for (const RECT& part : {right, below}) {
        RECT visible;
        if (IntersectRect(&visible, &part, &area))
            FillRect(dc, &visible, face);
    }
}

LRESULT CALLBACK FrameDisplay::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<FrameDisplay*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paintStruct;
            const HDC dc = BeginPaint(window, &paintStruct);
            self->paint(dc, paintStruct.rcPaint);
            EndPaint(window, &paintStruct);
            return 0;
        }
        case WM_PRINTCLIENT: {
            RECT client;
            GetClientRect(window, &client);
            self->paint(reinterpret_cast<HDC>(wParam), client);
            return 0;
        }
        case WM_NCHITTEST:
            // Clicks on the picture belong to the window behind it, as a label's do.
            return HTTRANSPARENT;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace flimbrel::win
