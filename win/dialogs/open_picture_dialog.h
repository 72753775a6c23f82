#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace flimbrel::win {

// The "Load BMP's" dialog: the system's explorer-style open dialog, several files choosable at
// once, with a picture preview pane of our own at its right (open_picture_dialog.rc).
class OpenPictureDialog {
public:
    // Modal over `owner`; the chosen files as UTF-8 full paths in the dialog's order,
    // nullopt when cancelled. Remembers the first chosen file for the next opening.
    std::optional<std::vector<std::string>> execute(HWND owner);

private:
    std::wstring lastFirst_;
};

}  // namespace flimbrel::win
