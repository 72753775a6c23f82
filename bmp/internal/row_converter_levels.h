#pragma once

#include "bmp/internal/header.h"
#include "bmp/internal/pixel_format.h"

// The converters of each level for an image; the vector levels give nullptr where they have
// none (or the processor family has no such instructions), the plain level always has one.

namespace flimbrel::bmp::portable {
RowConverter converterFor(const ImageHeader& header);
}  // namespace flimbrel::bmp::portable

namespace flimbrel::bmp::ssse3 {
RowConverter converterFor(const ImageHeader& header);
}  // namespace flimbrel::bmp::ssse3

namespace flimbrel::bmp::avx2 {
RowConverter converterFor(const ImageHeader& header);
}  // namespace flimbrel::bmp::avx2
