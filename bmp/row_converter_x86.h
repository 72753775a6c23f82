#pragma once

#include <cstdint>

#include "bmp/row_converter.h"

namespace flimbrel::bmp::x86 {

// A vector converter giving the same pixels as the plain one for this image, when this
// processor has the instructions for one (AVX2 only if allowed, else SSSE3); else nullptr.
RowConverter fastConverter(const ImageHeader& header, bool allowAvx2);

// SSSE3 converters for the images it has one for; else nullptr.
RowConverter ssse3Converter(const ImageHeader& header);

// A channel of at most 8 bits scaled with 16-bit arithmetic: ((v * multiplier) + add) >> shift
// equals the rounded v * 255 / max for every v. `found` is false if no such numbers exist.
struct Scale16 {
    std::uint16_t multiplier = 0;
    std::uint16_t add = 0;
    int shift = 0;
    bool found = false;
};

const Scale16& scale16(int bits);

// Whether the 16-bit vector converters can take these masks.
bool vectorFriendly16(const std::array<ChannelMask, 3>& masks);

bool isPlainBgrx(const std::array<ChannelMask, 3>& masks);

}  // namespace flimbrel::bmp::x86
