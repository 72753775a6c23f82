#pragma once

#include <array>
#include <cstdint>

#include "bmp/header.h"

namespace flimbrel::bmp {

// What a row converter needs to turn stored pixels into 0xffRRGGBB, prepared once per image.
struct PixelFormat {
    const std::uint32_t* palette = nullptr;  // 256 entries
    std::array<ChannelMask, 3> masks{};
    // Channels of at most 8 bits: every value of each already scaled to 8 bits.
    std::array<std::array<std::uint8_t, 256>, 3> scaled{};
    // 4 bits per pixel: see pixelPairs.
    std::array<std::uint64_t, 256> pairs{};
};

// Converts `count` stored pixels starting at `src` (whole bytes; rows start on a byte).
using RowConverter = void (*)(const std::uint8_t* src, std::uint32_t* dst, int count,
                              const PixelFormat& format);

struct RowDecoder {
    RowConverter convert = nullptr;
    PixelFormat format;
};

// The most a decoder may use of the processor: whatever it has, SSSE3 at most, or
// plain C++ only (so tests can cover every path on one machine).
enum class Cpu { Detect, Ssse3, Portable };

// Picks the converter for the whole image once, so no per-pixel branching on the format.
RowDecoder chooseRowDecoder(const ImageHeader& header, Cpu cpu);

// Both pixels of every 4-bit-per-pixel byte, the left one in the low half (so one
// little-endian 8-byte store writes them in order).
std::array<std::uint64_t, 256> pixelPairs(const std::array<std::uint32_t, 256>& palette);

// Scales a channel value of `bits` bits to 8 bits, rounding to nearest (31 of 5 bits is 255).
std::uint32_t scaleChannel(std::uint32_t value, int bits);

}  // namespace flimbrel::bmp
