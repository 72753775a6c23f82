#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "bmp/decode_error.h"
#include "bmp/frame_memory.h"

namespace flimbrel::bmp {

// A decoded frame: width × height pixels, top row first, each 0xffRRGGBB
// (the layout of QImage::Format_RGB32, so a window can show it without a copy). Rows the
// file does not hold at all are left as zeroed memory (black there too, as the alpha byte
// is not shown); a row cut short is black after its last whole pixel.
struct Frame {
    int width = 0;
    int height = 0;
    Pixels pixels;  // give them back with releasePixels if they are released from here
};

// Decodes a whole BMP file held in memory. An empty input is a 0 × 0 frame.
// Throws DecodeError with the text the user reads ("Stream read error",
// "Bitmap image is not valid").
Frame decode(std::span<const std::uint8_t> bytes);

// Opens the file once and decodes it, reading the headers and then only the bytes the image
// uses, through a small buffer; bytes after the image are never read. The size the file
// reports is only a hint: a file under /proc is read to its end.
// Throws flimbrel::Exception("Cannot open file " + path) when it cannot be read, and
// DecodeError as decode does.
Frame readFrameFile(const std::string& path);

}  // namespace flimbrel::bmp
