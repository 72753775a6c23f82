#include "bmp/row_converter_x86.h"

namespace flimbrel::bmp::x86 {

RowConverter fastConverter(const ImageHeader&, RowConverter) { return nullptr; }

}  // namespace flimbrel::bmp::x86
