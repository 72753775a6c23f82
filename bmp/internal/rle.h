#pragma once

#include <cstdint>
#include <span>

#include "bmp/internal/header.h"

namespace flimbrel::bmp {

class ByteSource;

// Decodes RLE8 or RLE4 data into a zeroed width × height frame (top row first). Pixels the
// data skips are opaque black, and so is the rest of the row where the decoding ends; the
// rows after it are left as they are. Invalid codes, runs that leave the image and data cut
// short end the decoding where they occur.
void decodeRle(ByteSource& source, const ImageHeader& header, std::uint32_t* pixels);

}  // namespace flimbrel::bmp
