#pragma once

class QScreen;
class QTreeView;

namespace flimbrel {

// Widens the file dialog's detail columns (name, size, type, date) to what a typical frame
// shows in them, and the dialog around them by as much as that needs, within the screen.
// Call once the dialog is laid out, before it is placed.
void fitDetailColumns(QTreeView& view, const QScreen* screen);

}  // namespace flimbrel
