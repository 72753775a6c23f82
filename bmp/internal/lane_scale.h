#pragma once

#include <array>
#include <cstdint>

#include "bmp/internal/header.h"

namespace flimbrel::bmp {

// How the vector converters scale a channel of at most 8 bits in 16-bit lanes:
// ((v * multiplier) + add) >> shift equals the rounded v * 255 / max for every v.
// `found` is false if no such numbers exist for that width.
struct LaneScale {
    std::uint16_t multiplier = 0;
    std::uint16_t add = 0;
    int shift = 0;
    bool found = false;
};

// For channels of 1 to 8 bits.
const LaneScale& laneScale(int bits);

// Whether 16-bit pixels with these masks can be scaled in 16-bit lanes.
bool fitsSixteenBitLanes(const std::array<ChannelMask, 3>& masks);

}  // namespace flimbrel::bmp
