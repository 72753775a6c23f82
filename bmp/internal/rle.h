#pragma once

#include <cstdint>
#include <span>

#include "bmp/decoder.h"
#include "bmp/internal/header.h"

namespace flimbrel::bmp {

class ByteSource;

// Decodes RLE8 or RLE4 data into a width × height frame (top row first). Pixels the data skips
// are opaque black, and so is the rest of the row where the decoding ends; the rows after it
// are left as they are. Invalid codes, runs that leave the image and data cut short end the
// decoding where they occur, and so does `cancel` at the end of a row. Returns how many stored
// rows (counted from the bottom) were written.
int decodeRle(ByteSource& source, const ImageHeader& header, std::uint32_t* pixels, const CancelFlag* cancel);

}  // namespace flimbrel::bmp
