#pragma once

#include "bmp/internal/pixel_format.h"

namespace flimbrel::bmp::portable {

// Plain C++ converters: the fallback on any processor, and the tails of the vector ones.
void indexed1(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format);
void indexed4(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format);
void indexed8(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format);
void bgr24(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format);
void bgrx32(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format);
// Bit fields with channels of at most 8 bits, scaled through the format's small tables.
void masked16(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format);
void masked32(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format);
// Bit fields with a wider channel, scaled by arithmetic.
void wideMasked16(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format);
void wideMasked32(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format);

}  // namespace flimbrel::bmp::portable
