#pragma once

#include <string>
#include <string_view>

namespace flimbrel::win {

// The dialog speaks UTF-16 to the system and UTF-8 to the rest of the program, so that a name
// outside the ANSI code page survives the trip. Unpaired surrogates (which NTFS allows in names)
// become U+FFFD: such a name cannot be opened by its UTF-8 form anyway.
std::wstring widened(std::string_view utf8);
std::string narrowed(std::wstring_view utf16);

}  // namespace flimbrel::win
