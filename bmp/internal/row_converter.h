#pragma once

#include <cstdint>

#include "bmp/internal/header.h"
#include "bmp/internal/pixel_format.h"

namespace flimbrel::bmp {

// The instruction sets the row converters come in, from the plain C++ one up.
enum class ConverterLevel : std::uint8_t { Portable, Ssse3, Avx2 };

// No cap on the level: the best this processor runs, chosen at run time.
inline constexpr ConverterLevel bestAvailable = ConverterLevel::Avx2;

// The highest level this processor runs.
ConverterLevel processorLevel();

struct RowDecoder {
    RowConverter convert = nullptr;
    PixelFormat format;
};

// Picks the converter for the whole image once, so no per-pixel branching on the format:
// the best one at or below `most` that this processor runs and that has a converter for it.
// Tests and the fuzzer ask for each level, so every path runs on one machine.
RowDecoder chooseRowDecoder(const ImageHeader& header, ConverterLevel most);

}  // namespace flimbrel::bmp
