/*
 * Makes the benchmarks' BMP files in memory from one computed picture, so every run decodes the
 * same pixels and needs no image files. photo gives 0xRRGGBB values, which go to writeBmp as they
 * are, packed to 16 bits, or turned into palette indices. The depth given to indices must equal
 * the layout's, because layoutOf sizes the palette by it.
 */
#include "bench_frames.h"

#include <algorithm>

#include "tools/bmp_writer/bmp_writer.h"

namespace flimbrel::bmp::bench {
namespace {

// The fixed start makes each new instance repeat the same sequence; the 64-bit product is meant to
// wrap.
class Noise {
public:
    std::uint32_t next()
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the upper 31 bits: in a generator that wraps at a power of two, the low bits
        // repeat after short periods.
        return static_cast<std::uint32_t>(state_ >> 33);
    }

private:
    std::uint64_t state_ = 42;
};

// 0xRRGGBB: a diagonal colour gradient with a little noise in every channel.
std::vector<std::uint32_t> photo(int width, int height)
{
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    Noise noise;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Adds -4 to 4 to the base. A base of 2 with the lowest noise gives -2 and is held at
            // 0; without the clamp it would spill into the other channels when packed.
            const auto channel = [&](int base) {
                return static_cast<std::uint32_t>(
                    std::clamp(base + static_cast<int>(noise.next() % 9) - 4, 0, 255));
            };
            const std::uint32_t r = channel(x * 255 / width);
            const std::uint32_t g = channel(y * 255 / height);
            const std::uint32_t b = channel((x + y) * 255 / (width + height));
            pixels.push_back(r << 16 | g << 8 | b);
        }
    }
    return pixels;
}

// Palette indices of the same picture: a grey ramp of 2^bits levels, each pixel the level
// of its brightness, so neighbours often share an index (short runs, as in photos).
std::vector<std::uint32_t> indices(const std::vector<std::uint32_t>& rgb, int bits)
{
    std::vector<std::uint32_t> out;
    out.reserve(rgb.size());
    for (const std::uint32_t c : rgb) {
        // The weights add up to 256, so white stays at 255 after the shift and the result fits 8
        // bits.
        const std::uint32_t luma = (((c >> 16) & 255) * 77 + ((c >> 8) & 255) * 150 + (c & 255) * 29) >> 8;
        // Keeps the top bits: brightness 200 at 4 bits becomes index 12.
        out.push_back(luma >> (8 - bits));
    }
    return out;
}

std::vector<std::uint32_t> greyRamp(int bits)
{
    std::vector<std::uint32_t> palette;
    const int levels = 1 << bits;
    for (int i = 0; i < levels; ++i) {
        // Spreads the levels from 0 to 255 inclusive: 16 levels are 17 apart, 2 levels are black
        // and white. `bits` must be at least 1, or the divisor is 0.
        const auto v = static_cast<std::uint32_t>(i * 255 / (levels - 1));
        palette.push_back(v << 16 | v << 8 | v);
    }
    return palette;
}

BmpLayout layoutOf(int width, int height, int bits, Storage storage)
{
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bitsPerPixel = bits;
    layout.storage = storage;
    if (bits <= 8)
        layout.palette = greyRamp(bits);
    return layout;
}

}  // namespace

std::vector<BenchFile> makeBenchFiles(int width, int height)
{
    const auto rgb = photo(width, height);
    const auto layout = [&](int bits, Storage storage) { return layoutOf(width, height, bits, storage); };
    std::vector<std::uint32_t> rgb565;
    // Drops each channel's low bits and closes the gaps: 0xFF8040 becomes 0xf800 | 0x0400 | 0x0008
    // = 0xfc08.
    for (const std::uint32_t c : rgb)
        rgb565.push_back((c >> 8 & 0xf800) | (c >> 5 & 0x07e0) | (c >> 3 & 0x001f));
    BmpLayout fields16 = layout(16, Storage::BitFields);
    // Red, green, blue: these must match the packing above, or the file would describe other
    // colours than it holds.
    fields16.masks = {0xf800, 0x07e0, 0x001f};
    BmpLayout topDown = layout(24, Storage::Plain);
    topDown.topDown = true;

    std::vector<BenchFile> files;
    files.push_back({"rgb24", writeBmp(layout(24, Storage::Plain), rgb)});
    files.push_back({"rgb24td", writeBmp(topDown, rgb)});
    files.push_back({"rgb32", writeBmp(layout(32, Storage::Plain), rgb)});
    files.push_back({"rgb16", writeBmp(fields16, rgb565)});
    files.push_back({"pal8", writeBmp(layout(8, Storage::Plain), indices(rgb, 8))});
    files.push_back({"pal4", writeBmp(layout(4, Storage::Plain), indices(rgb, 4))});
    files.push_back({"pal1", writeBmp(layout(1, Storage::Plain), indices(rgb, 1))});
    files.push_back({"pal8rle", writeBmp(layout(8, Storage::RunLength), indices(rgb, 8))});
    files.push_back({"pal4rle", writeBmp(layout(4, Storage::RunLength), indices(rgb, 4))});
    return files;
}

std::vector<std::uint8_t> makeRgb24File(int width, int height)
{
    return writeBmp(layoutOf(width, height, 24, Storage::Plain), photo(width, height));
}

}  // namespace flimbrel::bmp::bench
