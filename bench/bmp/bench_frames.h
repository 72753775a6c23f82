#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace flimbrel::bmp::bench {

inline constexpr int frameWidth = 1920;
inline constexpr int frameHeight = 1080;

struct BenchFile {
    std::string variant;  // rgb24, rgb32, rgb16, pal8, pal4, pal1, pal8rle, pal4rle
    std::vector<std::uint8_t> bytes;
};

// One photo-like 1920 × 1080 file per variant: a gradient plus noise, made in code.
std::vector<BenchFile> makeBenchFiles();

}  // namespace flimbrel::bmp::bench
