#pragma once

#include <cstdint>
#include <span>

#include "bmp/internal/header.h"

namespace flimbrel::bmp {

// Decodes RLE8 or RLE4 data into a width × height frame (top row first), writing every
// pixel exactly once. Pixels the data skips or never reaches are opaque black. Invalid
// codes, runs that leave the image and data cut short end the decoding where they occur.
void decodeRle(std::span<const std::uint8_t> data, const ImageHeader& header, std::uint32_t* pixels);

}  // namespace flimbrel::bmp
