#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "bmp/decoder.h"
#include "bmp/internal/row_converter.h"

namespace flimbrel::bmp {

// decode, with row converters of at most the given level: how tests and the fuzzer reach
// every level on one machine.
Frame decodeAtLevel(std::span<const std::uint8_t> bytes, ConverterLevel most);

class ByteSource;

// Frames of this many pixels or more have their rows converted on two threads.
constexpr std::size_t splitRowsFrom = 2'000'000;

// The stages behind decode and readFrameFile, over any source of bytes. Tests choose
// `splitFrom` to reach both the one-thread and the two-thread row conversion.
Frame decodeFrom(ByteSource& source, ConverterLevel most, std::size_t splitFrom = splitRowsFrom);

// readFrameFile, splitting the row conversion from the given number of pixels: how the
// benchmarks weigh one thread against two.
Frame readFrameFileSplitFrom(const std::string& path, std::size_t splitFrom);

}  // namespace flimbrel::bmp
