#pragma once

#include <cstdint>
#include <span>

#include "bmp/decoder.h"
#include "bmp/internal/row_converter.h"

namespace flimbrel::bmp {

// decode, with row converters of at most the given level: how tests and the fuzzer reach
// every level on one machine.
Frame decodeAtLevel(std::span<const std::uint8_t> bytes, ConverterLevel most);

}  // namespace flimbrel::bmp
