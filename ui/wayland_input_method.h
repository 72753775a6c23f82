#pragma once

namespace flimbrel {

// Qt before 6.5 on a Wayland compositor that has no keyboard (a kiosk, a headless compositor)
// crashes the first time a line edit paints: its text-input support asks a seat that is not
// there. Qt's compose input method never asks the compositor, so where Qt may choose Wayland
// and the user has chosen no input method, the program chooses that one, in the environment
// Qt reads at start. On X11 compose is Qt's own choice anyway; later Qt versions are left as
// they are. `qtVersion` is the running Qt's ("6.4.2").
void chooseInputMethodForWayland(const char* qtVersion);

}  // namespace flimbrel
