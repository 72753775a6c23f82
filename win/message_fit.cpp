#include "win/message_fit.h"

#include <cwctype>

namespace flimbrel::win {

namespace {

constexpr std::wstring_view kEllipsis = L"\u2026";

bool lowSurrogate(wchar_t unit) { return unit >= 0xdc00 && unit <= 0xdfff; }

// The largest count in [0, most] that `fits`, which holds for 0 and stops holding past some count.
template <class Fits>
std::size_t mostThatFits(std::size_t most, Fits fits)
{
    std::size_t low = 0;
    while (low < most) {
        const std::size_t middle = low + (most - low + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            most = middle - 1;
    }
    return low;
}

// A cut never splits a character made of two UTF-16 units.
std::size_t headCut(std::wstring_view text, std::size_t count)
{
    while (count > 0 && count < text.size() && lowSurrogate(text[count]))
        --count;
    return count;
}

std::size_t tailCut(std::wstring_view text, std::size_t count)
{
    std::size_t start = text.size() - count;
    while (start < text.size() && lowSurrogate(text[start]))
        ++start;
    return start;
}

std::wstring elideEnd(std::wstring_view text, const TextWidth& width, int maxWidth)
{
    const auto shortened = [&](std::size_t count) {
        return std::wstring(text.substr(0, headCut(text, count))) + std::wstring(kEllipsis);
    };
    return shortened(
        mostThatFits(text.size(), [&](std::size_t count) { return width(shortened(count)) <= maxWidth; }));
}

std::wstring elideMiddle(std::wstring_view text, const TextWidth& width, int maxWidth)
{
    // `count` characters kept, the start getting the odd one.
    const auto shortened = [&](std::size_t count) {
        return std::wstring(text.substr(0, headCut(text, (count + 1) / 2))) + std::wstring(kEllipsis) +
               std::wstring(text.substr(tailCut(text, count / 2)));
    };
    return shortened(mostThatFits(text.size() - 1,
                                  [&](std::size_t count) { return width(shortened(count)) <= maxWidth; }));
}

std::wstring fitWord(std::wstring_view word, const TextWidth& width, int maxWidth)
{
    if (width(word) <= maxWidth)
        return std::wstring(word);
    const std::size_t slash = word.find_last_of(L"\\/");
    if (slash != std::wstring_view::npos && slash > 0) {
        const std::wstring_view tail = word.substr(slash);
        const int headRoom = maxWidth - width(tail);
        // The file name and the period, with enough of the path's start to tell where it is.
        if (headRoom >= maxWidth / 4)
            return elideEnd(word.substr(0, slash), width, headRoom) + std::wstring(tail);
    }
    return elideMiddle(word, width, maxWidth);
}

}  // namespace

std::wstring fitToWidth(std::wstring_view text, const TextWidth& width, int maxWidth)
{
    std::wstring fitted;
    fitted.reserve(text.size());
    std::size_t start = 0;
    while (start < text.size()) {
        const bool space = std::iswspace(text[start]) != 0;
        std::size_t end = start;
        while (end < text.size() && (std::iswspace(text[end]) != 0) == space)
            ++end;
        const std::wstring_view run = text.substr(start, end - start);
        fitted += space ? std::wstring(run) : fitWord(run, width, maxWidth);
        start = end;
    }
    return fitted;
}

std::wstring fitMessage(HWND owner, std::wstring_view text)
{
    const UINT dpi = owner ? GetDpiForWindow(owner) : GetDpiForSystem();
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        return std::wstring(text);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    const HMONITOR screen = MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY);
    const int workWidth =
        GetMonitorInfoW(screen, &monitor) ? monitor.rcWork.right - monitor.rcWork.left : 1024;
    // The box widens to its longest line and adds its icon and margins to it.
    const int maxWidth = workWidth * 3 / 4;

    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    if (!dc || !font) {
        if (font)
            DeleteObject(font);
        if (dc)
            ReleaseDC(nullptr, dc);
        return std::wstring(text);
    }
    const HGDIOBJ previous = SelectObject(dc, font);
    const TextWidth width = [dc](std::wstring_view piece) {
        SIZE size{};
        GetTextExtentPoint32W(dc, piece.data(), static_cast<int>(piece.size()), &size);
        return static_cast<int>(size.cx);
    };
    std::wstring fitted = fitToWidth(text, width, maxWidth);
    SelectObject(dc, previous);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    return fitted;
}

}  // namespace flimbrel::win
