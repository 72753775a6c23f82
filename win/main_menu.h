#pragma once

#include <windows.h>

namespace flimbrel::win {

// MainMenu1: "File" (Reset Program, Exit), "Animation" (Load BMP's, Play, Stop) and "About",
// each item's shortcut shown right of its caption.
HMENU createMainMenu();

// The menu's shortcuts, matched before the focused control sees the key, on the exact Shift,
// Ctrl and Alt state: F1, Esc, Ctrl+Z, Ctrl+A, Ctrl+S.
HACCEL createShortcuts();

}  // namespace flimbrel::win
