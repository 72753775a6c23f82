#pragma once

namespace flimbrel {

// Screen readers meet Image1 as a picture rather than an unnamed pane. Safe to call more
// than once: the role is registered with Qt's accessibility the first time only.
void announceFramesAsPictures();

}  // namespace flimbrel
