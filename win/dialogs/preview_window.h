#pragma once

#include <windows.h>

#include "win/dialogs/preview_picture.h"

namespace flimbrel::win {

// Opens `picture` in a resizable tool window captioned "Preview", owned by `owner` (which
// takes it along when it goes), at the picture's size but within most of the work area; the
// picture is shrunk to fit when the window is made smaller. Esc closes it. Returns the window.
HWND openPreviewWindow(HWND owner, const PreviewPicture& picture);

}  // namespace flimbrel::win
