#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace flimbrel::bmp {

// Gives a frame's pixel memory back. The most recently given-back large buffer is kept as a
// spare for the next frame of the same size, which then costs no page faults; only memory
// nothing shows any more may come back here. Fits QImage's cleanup function, so a window
// can hand the pixels to an image and have them come back when the image lets go of them.
void releasePixels(void* pixels) noexcept;

// Gives the spare back to the system: nothing is playing that would reuse it.
void dropSpare() noexcept;

struct PixelRelease {
    void operator()(std::uint32_t* pixels) const noexcept { releasePixels(pixels); }
};

// A frame's pixels, given back when dropped.
using Pixels = std::unique_ptr<std::uint32_t[], PixelRelease>;

// Zeroed memory for `count` pixels, never the spare: for frames made by hand.
// Throws "Bitmap image is not valid" when the system has none to give.
Pixels newPixels(std::size_t count);

}  // namespace flimbrel::bmp
