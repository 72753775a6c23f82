#include "bmp_test_support.h"

#include <unistd.h>
#include <bit>
#include <cstdio>
#include <fstream>

#include "bmp/frame_file.h"
#include "error/exception.h"

namespace flimbrel::bmp::test {

void put16(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    put16(bytes, at, value);
    put16(bytes, at + 2, value >> 16);
}

Bytes prefix(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

std::string decodeError(std::span<const std::uint8_t> bytes)
{
    try {
        decode(bytes);
    } catch (const Exception& e) {
        return e.message();
    }
    return "";
}

std::vector<std::uint32_t> sampleValues(int width, int height, std::uint64_t limit, unsigned seed)
{
    std::vector<std::uint32_t> values(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::uint64_t state = 0x9e3779b97f4a7c15ull * (seed + 1);
    std::uint32_t previous = 0;
    for (auto& v : values) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const auto random = static_cast<std::uint32_t>(state >> 32);
        // About half the pixels repeat their neighbour, so run-length data gets runs.
        if ((random & 1) == 0)
            v = previous;
        else
            v = limit == 0 ? random ^ (random << 7) : static_cast<std::uint32_t>((random >> 1) % limit);
        previous = v;
    }
    return values;
}

std::vector<std::uint32_t> samplePalette(int count)
{
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < count; ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        palette.push_back(((n * 37 + 11) & 0xff) << 16 | ((n * 91 + 3) & 0xff) << 8 |
                          ((255 - n * 13) & 0xff));
    }
    return palette;
}

namespace {

std::uint32_t scaled(std::uint32_t value, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    const std::uint64_t v = (value & mask) >> std::countr_zero(mask);
    const std::uint64_t max = mask >> std::countr_zero(mask);
    // Nearest of v * 255 / max.
    return static_cast<std::uint32_t>((2 * v * 255 + max) / (2 * max));
}

std::uint32_t fromMasks(std::uint32_t value, const std::array<std::uint32_t, 3>& masks)
{
    return 0xff000000u | scaled(value, masks[0]) << 16 | scaled(value, masks[1]) << 8 |
           scaled(value, masks[2]);
}

}  // namespace

std::vector<std::uint32_t> expectedPixels(const BmpLayout& layout, std::span<const std::uint32_t> values)
{
    std::vector<std::uint32_t> pixels;
    for (const std::uint32_t v : values) {
        if (layout.bitsPerPixel <= 8) {
            const bool skipped =
                layout.storage == Storage::RunLength && static_cast<int>(v) == layout.skippedIndex;
            const bool inTable = v < layout.palette.size();
            pixels.push_back(skipped || !inTable ? 0xff000000u : 0xff000000u | layout.palette[v]);
        } else if (layout.bitsPerPixel == 24) {
            pixels.push_back(0xff000000u | v);
        } else if (layout.storage == Storage::BitFields) {
            pixels.push_back(fromMasks(v, layout.masks));
        } else if (layout.bitsPerPixel == 16) {
            pixels.push_back(fromMasks(v, {0x7c00, 0x03e0, 0x001f}));
        } else {
            pixels.push_back(0xff000000u | (v & 0xffffff));
        }
    }
    return pixels;
}

std::vector<std::uint32_t> framePixels(const Frame& frame)
{
    const auto count = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    return {frame.pixels.get(), frame.pixels.get() + count};
}

std::string firstDifference(std::span<const std::uint32_t> got, std::span<const std::uint32_t> want,
                            int width)
{
    if (got.size() != want.size())
        return "sizes differ: " + std::to_string(got.size()) + " vs " + std::to_string(want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "pixel (%zu, %zu): got %08x, want %08x",
                          i % static_cast<std::size_t>(width), i / static_cast<std::size_t>(width), got[i],
                          want[i]);
            return text;
        }
    }
    return "";
}

void TempFolderTest::SetUp()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::temp_directory_path() /
              ("flimbrel-" + std::string(test->test_suite_name()) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
}

void TempFolderTest::TearDown() { std::filesystem::remove_all(folder_); }

std::filesystem::path fromUtf8(const std::string& path) { return {std::u8string(path.begin(), path.end())}; }

std::string toUtf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string writeFile(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes)
{
    const std::filesystem::path file = folder / fromUtf8(name);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return toUtf8(file);
}

std::string TempFolderTest::errorOf(const std::string& file)
{
    try {
        readFrameFile(file);
    } catch (const Exception& e) {
        return e.message();
    }
    return "";
}

}  // namespace flimbrel::bmp::test
