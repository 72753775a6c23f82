#pragma once

#include <QImage>

#include "bmp/decoder.h"

namespace flimbrel {

// Hands the decoded pixels to a QImage without copying them; the image frees them.
// Returns a null image for an empty frame or one Qt cannot address.
QImage toImage(bmp::Frame frame);

}  // namespace flimbrel
