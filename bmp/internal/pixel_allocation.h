#pragma once

#include <cstddef>
#include <cstdint>

#include "bmp/frame_memory.h"

namespace flimbrel::bmp {

struct PixelAllocation {
    Pixels pixels;
    bool zeroed = false;  // fresh memory from the system, every byte 0
};

// Memory for `count` pixels: the spare when it is of that size, unless fresh zeroed memory is
// preferred (pages the system maps only when written, so rows never written cost nothing),
// else fresh memory. Throws "Bitmap image is not valid" when the system has none to give.
PixelAllocation allocatePixels(std::size_t count, bool preferFresh);

// Makes the spare ready for a frame of `count` pixels ahead of it, its pages brought in, so
// that decoding it faults none: where no frame memory that would serve it exists (the first
// frame of a list, a new size). Costs the calling thread the faults: not for the window's.
void prepareSpare(std::size_t count) noexcept;

// The frame's memory is given back to the system when released, never kept as the spare:
// for a frame that left most of its fresh pages unwritten, which a reuse would have to clear.
void neverReuse(const Pixels& pixels) noexcept;

// The frame's rows have been written into its memory.
void markWritten(const Pixels& pixels) noexcept;

}  // namespace flimbrel::bmp
