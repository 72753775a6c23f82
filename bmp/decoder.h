#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "bmp/decode_error.h"

namespace flimbrel::bmp {

// A decoded frame: width × height pixels, top row first, each 0xffRRGGBB
// (the layout of QImage::Format_RGB32, so a window can show it without a copy).
struct Frame {
    int width = 0;
    int height = 0;
    std::unique_ptr<std::uint32_t[]> pixels;
};

// Decodes a whole BMP file held in memory. An empty input is a 0 × 0 frame.
// Throws DecodeError with the text the user reads ("Stream read error",
// "Bitmap image is not valid").
Frame decode(std::span<const std::uint8_t> bytes);

// Opens the file once, reads it whole and decodes it.
// Throws flimbrel::Exception("Cannot open file " + path) when it cannot be read, and
// DecodeError as decode does.
Frame readFrameFile(const std::string& path);

}  // namespace flimbrel::bmp
