#pragma once

#include <cstddef>

#include "bmp/frame_memory.h"

namespace flimbrel::bmp {

struct PixelAllocation {
    Pixels pixels;
    bool zeroed = false;  // fresh memory from the system, every byte 0
};

// Memory for `count` pixels: the spare if it fits and the caller needs no zeroes, else fresh
// zeroed memory (pages the system maps only when written, so rows never written cost
// nothing). Throws "Bitmap image is not valid" when the system has none to give.
PixelAllocation allocatePixels(std::size_t count, bool needZeroed);

}  // namespace flimbrel::bmp
