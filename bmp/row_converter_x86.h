#pragma once

#include "bmp/row_converter.h"

namespace flimbrel::bmp::x86 {

// A vector converter doing the same as `portable`, when this processor has the
// instructions for one; else nullptr.
RowConverter fastConverter(const ImageHeader& header, RowConverter portable);

}  // namespace flimbrel::bmp::x86
