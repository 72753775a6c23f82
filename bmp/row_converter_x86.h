#pragma once

#include "bmp/row_converter.h"

namespace flimbrel::bmp::x86 {

// A vector converter giving the same pixels as the plain one for this image, when this
// processor has the instructions for one; else nullptr.
RowConverter fastConverter(const ImageHeader& header);

}  // namespace flimbrel::bmp::x86
