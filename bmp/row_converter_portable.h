#pragma once

#include "bmp/row_converter.h"

namespace flimbrel::bmp::portable {

// Plain C++ converters: the fallback on any processor, and the tails of the vector ones.
void indexed1(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format);
void indexed4(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format);
void indexed8(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format);
void bgr24(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format);
void bgrx32(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format);
void table16(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format);
void masked32(const std::uint8_t* src, std::uint32_t* dst, int count, const PixelFormat& format);

}  // namespace flimbrel::bmp::portable
