#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace flimbrel::win {

// Measures a piece of text in pixels.
using TextWidth = std::function<int(std::wstring_view)>;

// The text as a message box can show it: the box wraps between words but cannot break one, so
// a word wider than `maxWidth` (a long path) loses its middle to "…", keeping its start and,
// whole where it fits, its file name and final period.
std::wstring fitToWidth(std::wstring_view text, const TextWidth& width, int maxWidth);

// The text fitted for a message box over `owner`: measured in the system's message font, no
// word wider than three quarters of its monitor's work area.
std::wstring fitMessage(HWND owner, std::wstring_view text);

}  // namespace flimbrel::win
