#pragma once

#include <string>
#include <string_view>

namespace flimbrel::win {

// Paths and texts are UTF-8 below the shell; the Windows API takes UTF-16. Text that is not
// valid in one is carried over with the system's replacement character.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace flimbrel::win
