#pragma once

#include <windows.h>

namespace flimbrel::win {

// Where a window of this outer size goes: centred horizontally in the free area, its top a
// third of the way down the height left over.
POINT thirdOfTheWayDown(SIZE window, const RECT& freeArea);

// The work area (the screen less the task bar) of the monitor that holds `window`, the
// primary monitor's when there is no such window.
RECT workAreaOf(HWND window);

}  // namespace flimbrel::win
