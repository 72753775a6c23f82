#pragma once

#include <cstdint>
#include <span>

#include "bmp/decoder.h"
#include "bmp/row_converter.h"

namespace flimbrel::bmp {

// decode, using at most the given level of the processor's vector instructions.
Frame decodeWith(std::span<const std::uint8_t> bytes, Cpu cpu);

}  // namespace flimbrel::bmp
