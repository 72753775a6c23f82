#pragma once

#include <QImage>
#include <optional>

#include "bmp/decoder.h"

namespace flimbrel {

// Hands the decoded pixels to a QImage without copying them; the image frees them.
// An empty frame gives a null image. When QImage refuses the frame's size the pixels are
// freed here and the answer is empty, so no caller mistakes a refusal for an empty frame.
std::optional<QImage> toImage(bmp::Frame frame);

}  // namespace flimbrel
