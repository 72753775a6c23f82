#pragma once

#include "core/error.h"

namespace flimbrel::bmp {

// The two texts a user can read about a bad frame file.
inline Exception streamReadError() { return Exception("Stream read error"); }
inline Exception invalidBitmap() { return Exception("Bitmap image is not valid"); }

}  // namespace flimbrel::bmp
