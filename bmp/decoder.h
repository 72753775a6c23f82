#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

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

// Set from another thread to make a decoding in progress stop early.
using CancelFlag = std::atomic<bool>;

// Decodes a whole BMP file held in memory. An empty input is a 0 × 0 frame.
// Throws DecodeError with the text the user reads ("Stream read error",
// "Bitmap image is not valid").
Frame decode(std::span<const std::uint8_t> bytes);

}  // namespace flimbrel::bmp
