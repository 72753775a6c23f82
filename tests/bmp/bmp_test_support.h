#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "bmp/decoder.h"
#include "tools/bmp_writer/bmp_writer.h"

namespace flimbrel::bmp::test {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& bytes, std::size_t at, std::uint32_t value);
void put32(Bytes& bytes, std::size_t at, std::uint32_t value);
Bytes prefix(Bytes bytes, std::size_t size);

// The error text decode throws, or "" when it succeeds.
std::string decodeError(std::span<const std::uint8_t> bytes);

// Stored values with runs and noise, each below `limit` (limit 0: any 32-bit value).
std::vector<std::uint32_t> sampleValues(int width, int height, std::uint64_t limit, unsigned seed);

// A palette of `count` distinct colours.
std::vector<std::uint32_t> samplePalette(int count);

// The pixels a layout's values must decode to, worked out independently of the decoder.
std::vector<std::uint32_t> expectedPixels(const BmpLayout& layout, std::span<const std::uint32_t> values);

std::vector<std::uint32_t> framePixels(const Frame& frame);

// Where two pixel arrays first differ, for failure messages; "" when equal.
std::string firstDifference(std::span<const std::uint32_t> got, std::span<const std::uint32_t> want,
                            int width);

// The program's paths are UTF-8 text; std::filesystem reads plain strings in the system's
// 8-bit code page on Windows, so they cross over as UTF-8 explicitly.
std::filesystem::path fromUtf8(const std::string& path);
std::string toUtf8(const std::filesystem::path& path);

// Writes the bytes to a file of that name in the folder; returns its path.
std::string writeFile(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes);

// A test with a fresh folder of its own, removed afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string& name) const { return toUtf8(folder_ / fromUtf8(name)); }
    std::string write(const std::string& name, const Bytes& bytes) const
    {
        return writeFile(folder_, name, bytes);
    }
    // The text readFrameFile fails with for the file, or "" when it reads it.
    static std::string errorOf(const std::string& file);

    std::filesystem::path folder_;
};

}  // namespace flimbrel::bmp::test
