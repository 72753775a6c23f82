#pragma once

class QMetaObject;

namespace flimbrel {

// Screen readers meet every widget of the given class (Image1's FrameDisplay, the preview's
// picture) as a picture, rather than as an unnamed pane or a frame. Safe to call more than
// once: each class is registered with Qt's accessibility the first time only.
void announceAsPictures(const QMetaObject& widgetClass);

}  // namespace flimbrel
