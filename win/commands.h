#pragma once

namespace flimbrel::win {

// The window's command identifiers: menu items, their shortcuts and the buttons. Play and
// Stop share theirs with their buttons, as they share the handler.
enum Command : unsigned short {
    kResetProgram = 100,
    kExit,
    kLoadBmps,
    kPlay,  // Button1 and the menu item "Play"
    kStop,  // Button2 and the menu item "Stop"
    kDeleteSelected,
    kAbout,
};

// Identifiers of the controls that send no command of their own.
enum ControlId : unsigned short {
    kListBox1 = 200,
    kListBox2,
    kTrackBar1,
    kProgressBar1,
    kRadioButton1,
    kLabel1,
    kLabel2,
};

}  // namespace flimbrel::win
