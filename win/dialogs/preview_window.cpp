#include "win/dialogs/preview_window.h"

#include <memory>

#include "ui/texts.h"
#include "win/dialogs/picture_painter.h"
#include "win/dialogs/placement.h"
#include "win/dialogs/wide_text.h"

namespace flimbrel::win {

namespace {

constexpr const wchar_t* kClassName = L"FlimbrelPreviewWindow";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW & ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;

LRESULT CALLBACK previewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* picture = reinterpret_cast<PreviewPicture*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_NCCREATE: {
            // The window takes the picture over here, so that it frees it whatever becomes of it.
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            auto* held = static_cast<std::unique_ptr<PreviewPicture>*>(create->lpCreateParams);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(held->release()));
            break;
        }
        case WM_NCDESTROY:
            delete picture;
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            break;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                ::DestroyWindow(window);
                return 0;
            }
            break;
        case WM_SIZE:
            ::InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = ::BeginPaint(window, &paint);
            RECT client;
            ::GetClientRect(window, &client);
            if (picture != nullptr && !paintPicture(dc, client, *picture)) {
                const std::wstring caption = widened(texts::kInvalidImage);
                ::DrawTextW(dc, caption.c_str(), -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
            ::EndPaint(window, &paint);
            return 0;
        }
        default:
            break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void registerClass()
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = previewProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    ::RegisterClassExW(&windowClass);  // fails harmlessly once it is registered
}

}  // namespace

HWND openPreviewWindow(HWND owner, const PreviewPicture& picture)
{
    registerClass();
    const RECT area = workAreaOf(owner);
    const SIZE largest = {(area.right - area.left) * 3 / 4, (area.bottom - area.top) * 3 / 4};
    const SIZE size = windowSizeFor(picture, kStyle, kExStyle, SIZE{240, 160}, largest);
    RECT ownerFrame = area;
    if (owner != nullptr) {
        ::GetWindowRect(owner, &ownerFrame);
    }
    const POINT place = thirdOfTheWayDown(size, ownerFrame);
    auto held = std::make_unique<PreviewPicture>(picture);
    const std::wstring caption = widened(texts::kPreview);
    const HWND window =
        ::CreateWindowExW(kExStyle, kClassName, caption.c_str(), kStyle, place.x, place.y, size.cx, size.cy,
                          owner, nullptr, ::GetModuleHandleW(nullptr), &held);
    if (window == nullptr) {
        return nullptr;
    }
    ::ShowWindow(window, SW_SHOW);
    ::SetFocus(window);
    return window;
}

}  // namespace flimbrel::win
