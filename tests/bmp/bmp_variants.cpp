/*
 * Builds the list of BMP layouts used to exercise the decoder, all at the one size the caller
 * gives. Small lambdas build on each other: base fills the shared layout fields, indexed and
 * direct add a name and a value limit, and fields and runLength change the storage of what those
 * return. A second pass adds top-down copies of some entries, and two special cases close the
 * list. No file bytes are written here.
 */
#include "bmp_variants.h"

#include "bmp_test_support.h"

namespace flimbrel::bmp::test {

std::vector<Variant> allVariants(int width, int height)
{
    const auto base = [&](InfoHeader header, int bitsPerPixel) {
        BmpLayout layout;
        layout.width = width;
        layout.height = height;
        layout.header = header;
        layout.bitsPerPixel = bitsPerPixel;
        // Deeper pixels hold colours, not indices, and get no palette. At 4 bits the table gets 1
        // << 4 = 16 colours, one for each index a pixel can hold.
        if (bitsPerPixel <= 8)
            layout.palette = samplePalette(1 << bitsPerPixel);
        return layout;
    };
    const auto indexed = [&](std::string name, InfoHeader header, int bitsPerPixel) {
        return Variant{std::move(name), base(header, bitsPerPixel), std::uint64_t{1} << bitsPerPixel};
    };
    const auto direct = [&](std::string name, InfoHeader header, int bitsPerPixel) {
        // 0 stands for no limit, as any 32-bit value can be stored; at 16 bits the limit is 65536.
        const std::uint64_t limit = bitsPerPixel == 32 ? 0 : std::uint64_t{1} << bitsPerPixel;
        return Variant{std::move(name), base(header, bitsPerPixel), limit};
    };
    const auto fields = [&](std::string name, InfoHeader header, int bitsPerPixel,
                            std::array<std::uint32_t, 3> masks) {
        // The limit follows the depth, not the masks, so stored values may have bits set that no
        // mask covers: the masks of bf16-444 span 0x0fff, while its values can reach 0xffff.
        Variant v = direct(std::move(name), header, bitsPerPixel);
        v.layout.storage = Storage::BitFields;
        v.layout.masks = masks;
        return v;
    };
    const auto topDown = [](Variant v) {
        v.name = "topdown-" + v.name;
        v.layout.topDown = true;
        return v;
    };
    const auto runLength = [&](std::string name, InfoHeader header, int bitsPerPixel, int skipped) {
        Variant v = indexed(std::move(name), header, bitsPerPixel);
        v.layout.storage = Storage::RunLength;
        v.layout.skippedIndex = skipped;
        return v;
    };

    std::vector<Variant> variants = {
        indexed("core-pal1", InfoHeader::Core12, 1),
        indexed("core-pal4", InfoHeader::Core12, 4),
        indexed("core-pal8", InfoHeader::Core12, 8),
        direct("core-rgb24", InfoHeader::Core12, 24),
        indexed("pal1", InfoHeader::Info40, 1),
        indexed("pal4", InfoHeader::Info40, 4),
        indexed("pal8", InfoHeader::Info40, 8),
        direct("rgb16", InfoHeader::Info40, 16),
        direct("rgb24", InfoHeader::Info40, 24),
        direct("rgb32", InfoHeader::Info40, 32),
        fields("bf16-565", InfoHeader::Info40, 16, {0xf800, 0x07e0, 0x001f}),
        fields("bf16-555", InfoHeader::Info40, 16, {0x7c00, 0x03e0, 0x001f}),
        fields("bf16-444", InfoHeader::Info40, 16, {0x0f00, 0x00f0, 0x000f}),
        fields("bf32-888", InfoHeader::Info40, 32, {0xff0000, 0x00ff00, 0x0000ff}),
        fields("bf32-bgr", InfoHeader::Info40, 32, {0x0000ff, 0x00ff00, 0xff0000}),
        fields("bf32-10bit", InfoHeader::Info40, 32, {0x3ff00000, 0x000ffc00, 0x000003ff}),
        fields("bf32-no-green", InfoHeader::Info40, 32, {0xff000000, 0, 0x000000ff}),
        indexed("v4-pal8", InfoHeader::V4_108, 8),
        direct("v4-rgb24", InfoHeader::V4_108, 24),
        fields("v4-bf16-565", InfoHeader::V4_108, 16, {0xf800, 0x07e0, 0x001f}),
        indexed("v5-pal4", InfoHeader::V5_124, 4),
        direct("v5-rgb32", InfoHeader::V5_124, 32),
        fields("v5-bf32-888", InfoHeader::V5_124, 32, {0xff0000, 0x00ff00, 0x0000ff}),
        runLength("rle8", InfoHeader::Info40, 8, -1),
        runLength("rle4", InfoHeader::Info40, 4, -1),
        runLength("rle8-delta", InfoHeader::Info40, 8, 3),
        runLength("rle4-delta", InfoHeader::Info40, 4, 3),
        runLength("v5-rle8", InfoHeader::V5_124, 8, -1),
    };
    for (const char* name : {"pal1", "pal4", "pal8", "rgb16", "rgb24", "rgb32", "bf16-565", "bf32-888"}) {
        // Loops over a copy because push_back can reallocate variants and invalidate its
        // iterators. Names must match in full, so "pal1" picks neither "core-pal1" nor the new
        // "topdown-pal1".
        for (const auto& v : std::vector<Variant>(variants)) {
            if (v.name == name)
                variants.push_back(topDown(v));
        }
    }
    // A short table: indices past its end show black.
    Variant shortTable = indexed("pal8-20-colours", InfoHeader::Info40, 8);
    // Cuts the 256 colours from indexed to 20; with the limit at 30, values 20 to 29 point past
    // the table.
    shortTable.layout.palette.resize(20);
    shortTable.layout.coloursUsed = 20;
    shortTable.valueLimit = 30;
    variants.push_back(shortTable);
    // A gap between the table and the pixels, which only the data offset tells.
    Variant gap = direct("rgb24-gap", InfoHeader::Info40, 24);
    gap.layout.gapBeforePixels = 10;
    variants.push_back(gap);
    return variants;
}

}  // namespace flimbrel::bmp::test
