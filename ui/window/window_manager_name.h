#pragma once

#include <QString>

namespace flimbrel {

// The name the running X11 window manager gives itself ("Openbox", "Weston WM"): the window
// the root names in _NET_SUPPORTING_WM_CHECK carries it in _NET_WM_NAME. Empty on another
// platform, without a manager, or from one that gives no name.
QString windowManagerName();

}  // namespace flimbrel
