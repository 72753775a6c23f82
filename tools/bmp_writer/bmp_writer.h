#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace flimbrel::bmp {

// Makes BMP files of every variant the decoder reads, for tests, benchmarks and the
// fuzzer's seeds. Not part of the program.

enum class InfoHeader : std::uint8_t { Core12, Info40, V4_108, V5_124 };
enum class Storage : std::uint8_t { Plain, BitFields, RunLength };

struct BmpLayout {
    int width = 0;
    int height = 0;
    InfoHeader header = InfoHeader::Info40;
    int bitsPerPixel = 24;
    Storage storage = Storage::Plain;
    std::array<std::uint32_t, 3> masks{};  // red, green, blue, for Storage::BitFields
    bool topDown = false;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB entries, written as the colour table
    std::uint32_t coloursUsed = 0;       // the header's field, written as given
    std::size_t gapBeforePixels = 0;     // zero bytes between the table and the pixels
    // Run-length only: pixels of this index are skipped with delta and end-of-line codes
    // instead of being written (they decode to black). -1 for none.
    int skippedIndex = -1;
};

// `values` holds width × height stored values, top row first: palette indices up to
// 8 bits per pixel, the raw 16- or 32-bit value, or 0xRRGGBB for 24 bits.
std::vector<std::uint8_t> writeBmp(const BmpLayout& layout, std::span<const std::uint32_t> values);

// The run-length data alone, as writeBmp stores it for 4 or 8 bits per pixel.
std::vector<std::uint8_t> encodeRunLength(const BmpLayout& layout, std::span<const std::uint32_t> values);

}  // namespace flimbrel::bmp
