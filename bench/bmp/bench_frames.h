#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace flimbrel::bmp::bench {

inline constexpr int frameWidth = 1920;
inline constexpr int frameHeight = 1080;

struct BenchFile {
    // rgb24, rgb24td (top-down), rgb32, rgb16, pal8, pal4, pal1, pal8rle, pal4rle
    std::string variant;
    std::vector<std::uint8_t> bytes;
};

// One photo-like file per variant: a gradient plus noise, made in code.
std::vector<BenchFile> makeBenchFiles(int width = frameWidth, int height = frameHeight);

// The photo alone as a 24-bit file: the variant most frames are.
std::vector<std::uint8_t> makeRgb24File(int width, int height);

}  // namespace flimbrel::bmp::bench
