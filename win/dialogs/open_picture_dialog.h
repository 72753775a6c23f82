#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace flimbrel::win {
class OpenPictureDialog {
public:
    // Modal over `owner`; the chosen files as UTF-8 full paths in the dialog's order,
    // nullopt when cancelled. Remembers the first chosen file for the next opening.
    std::optional<std::vector<std::string>> execute(HWND owner);
private:
    std::wstring lastFirst_;
};
}
