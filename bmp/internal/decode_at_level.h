#pragma once

#include <cstdint>
#include <span>

#include "bmp/decoder.h"
#include "bmp/internal/row_converter.h"

namespace flimbrel::bmp {

// decode, with row converters of at most the given level: how tests and the fuzzer reach
// every level on one machine.
Frame decodeAtLevel(std::span<const std::uint8_t> bytes, ConverterLevel most);

class ByteSource;

// The stages behind decode and readFrameFile, over any source of bytes.
Frame decodeFrom(ByteSource& source, ConverterLevel most);

}  // namespace flimbrel::bmp
