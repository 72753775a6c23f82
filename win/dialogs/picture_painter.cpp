#include "win/dialogs/picture_painter.h"

#include <algorithm>

namespace flimbrel::win {

bool paintPicture(HDC dc, const RECT& area, const PreviewPicture& picture)
{
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels.empty()) {
        return false;
    }
    const int areaWidth = area.right - area.left;
    const int areaHeight = area.bottom - area.top;
    const double scale = std::min({1.0, static_cast<double>(areaWidth) / picture.width,
                                   static_cast<double>(areaHeight) / picture.height});
    const int width = std::max(1, static_cast<int>(picture.width * scale));
    const int height = std::max(1, static_cast<int>(picture.height * scale));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetStretchBltMode(dc, HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);  // HALFTONE asks for it
    const int copied = ::StretchDIBits(
        dc, area.left + (areaWidth - width) / 2, area.top + (areaHeight - height) / 2, width, height, 0, 0,
        picture.width, picture.height, picture.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    return copied != 0 && copied != static_cast<int>(GDI_ERROR);
}

SIZE windowSizeFor(const PreviewPicture& picture, DWORD style, DWORD exStyle, SIZE smallest, SIZE largest)
{
    RECT frame = {0, 0, picture.width, picture.height};
    ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const LONG width = std::clamp(frame.right - frame.left, smallest.cx, std::max(smallest.cx, largest.cx));
    const LONG height = std::clamp(frame.bottom - frame.top, smallest.cy, std::max(smallest.cy, largest.cy));
    return {width, height};
}

}  // namespace flimbrel::win
