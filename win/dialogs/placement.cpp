#include "win/dialogs/placement.h"

namespace flimbrel::win {

POINT thirdOfTheWayDown(SIZE window, const RECT& freeArea)
{
    return {freeArea.left + (freeArea.right - freeArea.left - window.cx) / 2,
            freeArea.top + (freeArea.bottom - freeArea.top - window.cy) / 3};
}

RECT workAreaOf(HWND window)
{
    const HMONITOR monitor = window != nullptr ? ::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY)
                                               : ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (!::GetMonitorInfoW(monitor, &info)) {
        RECT area = {};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        return area;
    }
    return info.rcWork;
}

}  // namespace flimbrel::win
