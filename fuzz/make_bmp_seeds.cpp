// Writes one small file of every BMP variant into a folder: the fuzzer's starting corpus.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/bmp_writer/bmp_writer.h"

namespace {

using flimbrel::bmp::BmpLayout;
using flimbrel::bmp::InfoHeader;
using flimbrel::bmp::Storage;

std::vector<std::uint32_t> values(const BmpLayout& layout, std::uint32_t limit)
{
    std::vector<std::uint32_t> v(static_cast<std::size_t>(layout.width) *
                                 static_cast<std::size_t>(layout.height));
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < v.size(); ++i) {
        state = state * 1103515245u + 12345u;
        // Runs of repeated values, so run-length files use every kind of code.
        v[i] = (i % 5 < 2 && i > 0) ? v[i - 1] : (state >> 8) % limit;
    }
    return v;
}

BmpLayout layoutOf(InfoHeader header, int bits, Storage storage, int width, int height)
{
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.header = header;
    layout.bitsPerPixel = bits;
    layout.storage = storage;
    if (bits <= 8)
        for (std::uint32_t i = 0; i < (1u << bits); ++i)
            layout.palette.push_back(i * 0x010203u);
    if (storage == Storage::BitFields)
        layout.masks = bits == 16 ? std::array<std::uint32_t, 3>{0xf800, 0x07e0, 0x001f}
                                  : std::array<std::uint32_t, 3>{0x3ff00000, 0x000ffc00, 0x000003ff};
    return layout;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    struct Seed {
        const char* name;
        BmpLayout layout;
    };
    std::vector<Seed> seeds = {
        {"core-pal1", layoutOf(InfoHeader::Core12, 1, Storage::Plain, 13, 3)},
        {"core-rgb24", layoutOf(InfoHeader::Core12, 24, Storage::Plain, 5, 3)},
        {"pal4", layoutOf(InfoHeader::Info40, 4, Storage::Plain, 7, 3)},
        {"pal8", layoutOf(InfoHeader::Info40, 8, Storage::Plain, 9, 3)},
        {"rgb16", layoutOf(InfoHeader::Info40, 16, Storage::Plain, 5, 2)},
        {"rgb24", layoutOf(InfoHeader::Info40, 24, Storage::Plain, 5, 2)},
        {"rgb32", layoutOf(InfoHeader::Info40, 32, Storage::Plain, 5, 2)},
        {"bf16", layoutOf(InfoHeader::Info40, 16, Storage::BitFields, 5, 2)},
        {"bf32", layoutOf(InfoHeader::Info40, 32, Storage::BitFields, 5, 2)},
        {"v4-bf16", layoutOf(InfoHeader::V4_108, 16, Storage::BitFields, 5, 2)},
        {"v5-pal8", layoutOf(InfoHeader::V5_124, 8, Storage::Plain, 5, 2)},
        {"rle8", layoutOf(InfoHeader::Info40, 8, Storage::RunLength, 17, 4)},
        {"rle4", layoutOf(InfoHeader::Info40, 4, Storage::RunLength, 17, 4)},
    };
    BmpLayout topDown = layoutOf(InfoHeader::Info40, 24, Storage::Plain, 5, 3);
    topDown.topDown = true;
    seeds.push_back({"topdown-rgb24", topDown});
    BmpLayout delta = layoutOf(InfoHeader::Info40, 8, Storage::RunLength, 17, 4);
    delta.skippedIndex = 3;
    seeds.push_back({"rle8-delta", delta});
    BmpLayout delta4 = layoutOf(InfoHeader::Info40, 4, Storage::RunLength, 17, 4);
    delta4.skippedIndex = 3;
    seeds.push_back({"rle4-delta", delta4});

    for (const Seed& seed : seeds) {
        const auto& layout = seed.layout;
        const std::uint32_t limit = layout.bitsPerPixel <= 8    ? (1u << layout.bitsPerPixel)
                                    : layout.bitsPerPixel == 16 ? 0x10000u
                                                                : 0xffffffffu;
        const auto bytes = flimbrel::bmp::writeBmp(layout, values(layout, limit));
        std::ofstream(std::string(argv[1]) + "/" + seed.name + ".bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}
