#pragma once

#include <array>
#include <cstdint>

#include "bmp/internal/header.h"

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

PixelFormat pixelFormatOf(const ImageHeader& header);

// Both pixels of every 4-bit-per-pixel byte, the left one in the low half (so one
// little-endian 8-byte store writes them in order).
std::array<std::uint64_t, 256> pixelPairs(const std::array<std::uint32_t, 256>& palette);

// Scales a channel value of `bits` bits to 8 bits, rounding to nearest (31 of 5 bits is 255).
std::uint32_t scaleChannel(std::uint32_t value, int bits);

// 32-bit pixels stored as B, G, R and an unused byte: a copy with the alpha byte set.
bool isPlainBgrx(const std::array<ChannelMask, 3>& masks);

// Every channel has at most 8 bits, so a 256-entry table scales it.
bool channelsFitInByte(const std::array<ChannelMask, 3>& masks);

}  // namespace flimbrel::bmp
