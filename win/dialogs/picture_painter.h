#pragma once

#include <windows.h>

#include "win/dialogs/preview_picture.h"

namespace flimbrel::win {

// Paints the picture shrunk (never grown) to fit `area`, centred, keeping its shape. False when
// the system would not paint it.
bool paintPicture(HDC dc, const RECT& area, const PreviewPicture& picture);

// The outer size of a window whose client area shows `picture` at its size, no smaller than
// `smallest` and no larger than `largest`.
SIZE windowSizeFor(const PreviewPicture& picture, DWORD style, DWORD exStyle, SIZE smallest, SIZE largest);

}  // namespace flimbrel::win
