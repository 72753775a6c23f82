#include "tools/bmp_writer/bmp_writer.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace flimbrel::bmp {
namespace {

class ByteSink {
public:
    void u8(std::uint32_t v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    void u16(std::uint32_t v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32(std::uint32_t v)
    {
        u16(v);
        u16(v >> 16);
    }
    void zeros(std::size_t n) { bytes.insert(bytes.end(), n, 0); }
    void put32At(std::size_t at, std::uint32_t v)
    {
        for (std::size_t i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

    std::vector<std::uint8_t> bytes;
};

std::uint32_t infoSize(InfoHeader header)
{
    switch (header) {
        case InfoHeader::Core12:
            return 12;
        case InfoHeader::Info40:
            return 40;
        case InfoHeader::V4_108:
            return 108;
        case InfoHeader::V5_124:
            return 124;
    }
    return 40;
}

std::uint32_t compressionOf(const BmpLayout& layout)
{
    if (layout.storage == Storage::BitFields)
        return 3;
    if (layout.storage == Storage::RunLength)
        return layout.bitsPerPixel == 8 ? 1 : 2;
    return 0;
}

// Packs one row of stored values, padded to 4 bytes.
void writeRow(ByteSink& out, int bitsPerPixel, std::span<const std::uint32_t> row)
{
    const std::size_t start = out.bytes.size();
    if (bitsPerPixel < 8) {
        const int perByte = 8 / bitsPerPixel;
        for (std::size_t x = 0; x < row.size(); x += static_cast<std::size_t>(perByte)) {
            std::uint32_t byte = 0;
            for (int i = 0; i < perByte; ++i) {
                const std::size_t at = x + static_cast<std::size_t>(i);
                const std::uint32_t v = at < row.size() ? row[at] : 0;
                byte |= (v & ((1u << bitsPerPixel) - 1)) << (8 - bitsPerPixel * (i + 1));
            }
            out.u8(byte);
        }
    } else {
        for (const std::uint32_t v : row) {
            if (bitsPerPixel == 8)
                out.u8(v);
            else if (bitsPerPixel == 16)
                out.u16(v);
            else if (bitsPerPixel == 24) {
                out.u16(v);
                out.u8(v >> 16);
            } else
                out.u32(v);
        }
    }
    out.zeros((4 - (out.bytes.size() - start) % 4) % 4);
}

class RunLengthEncoder {
public:
    RunLengthEncoder(const BmpLayout& layout, std::span<const std::uint32_t> values)
        : layout_(layout), values_(values), fourBit_(layout.bitsPerPixel == 4)
    {
    }

    std::vector<std::uint8_t> encode()
    {
        const int w = layout_.width;
        int x = 0;
        // Rows in stored order: bottom-up.
        for (int y = 0; y < layout_.height; ++y) {
            bool movedToNextRow = false;
            while (x < w) {
                if (isSkipped(y, x)) {
                    const int end = skipRunEnd(y, x);
                    if (end < w) {
                        x = emitDelta(x, end);
                        continue;
                    }
                    const int next = skipIntoNextRow(y, x);
                    movedToNextRow = next >= 0;
                    x = movedToNextRow ? next : w;
                    break;
                }
                x = emitPixels(y, x);
            }
            if (!movedToNextRow) {
                out_.u8(0);
                out_.u8(y == layout_.height - 1 ? 1 : 0);  // end of bitmap, else end of line
                x = 0;
            }
        }
        if (layout_.height == 0) {
            out_.u8(0);
            out_.u8(1);
        }
        return std::move(out_.bytes);
    }

private:
    std::uint32_t at(int y, int x) const
    {
        const int row = layout_.height - 1 - y;
        return values_[static_cast<std::size_t>(row) * static_cast<std::size_t>(layout_.width) +
                       static_cast<std::size_t>(x)];
    }
    bool isSkipped(int y, int x) const
    {
        return layout_.skippedIndex >= 0 && at(y, x) == static_cast<std::uint32_t>(layout_.skippedIndex);
    }
    int skipRunEnd(int y, int x) const
    {
        while (x < layout_.width && isSkipped(y, x))
            ++x;
        return x;
    }

    // The rest of row y is skipped: when the next row starts with at least x skipped
    // pixels, one delta moves there (returns the new x); else -1 (an end of line follows).
    int skipIntoNextRow(int y, int x)
    {
        if (y + 1 >= layout_.height)
            return -1;
        const int next = skipRunEnd(y + 1, 0);
        if (next < x || next - x > 255 || next == layout_.width)
            return -1;
        out_.u8(0);
        out_.u8(2);
        out_.u8(static_cast<std::uint32_t>(next - x));
        out_.u8(1);
        return next;
    }

    int emitDelta(int x, int end)
    {
        while (x < end) {
            const int step = std::min(end - x, 255);
            out_.u8(0);
            out_.u8(2);
            out_.u8(static_cast<std::uint32_t>(step));
            out_.u8(0);
            x += step;
        }
        return x;
    }

    int sameRunEnd(int y, int x) const
    {
        int end = x + 1;
        while (end < layout_.width && end - x < 255 && at(y, end) == at(y, x) && !isSkipped(y, end))
            ++end;
        return end;
    }

    // A run of three or more equal pixels is a run code; shorter stretches gather into an
    // absolute run when there are at least three, else are written as short runs.
    int emitPixels(int y, int x)
    {
        const int run = sameRunEnd(y, x);
        if (run - x >= 3) {
            emitRun(run - x, at(y, x), at(y, x));
            return run;
        }
        int end = x;
        while (end < layout_.width && end - x < 255 && !isSkipped(y, end) && sameRunEnd(y, end) - end < 3)
            ++end;
        end = std::max(end, x + 1);
        const int count = end - x;
        if (count >= 3) {
            emitAbsolute(y, x, count);
        } else if (fourBit_ && count == 2) {
            emitRun(2, at(y, x), at(y, x + 1));  // two different pixels share one RLE4 run
        } else {
            for (int i = x; i < end; ++i)
                emitRun(1, at(y, i), at(y, i));
        }
        return end;
    }

    void emitRun(int count, std::uint32_t first, std::uint32_t second)
    {
        out_.u8(static_cast<std::uint32_t>(count));
        out_.u8(fourBit_ ? ((first & 15u) << 4) | (second & 15u) : first);
    }

    void emitAbsolute(int y, int x, int count)
    {
        out_.u8(0);
        out_.u8(static_cast<std::uint32_t>(count));
        std::size_t bytes = 0;
        if (fourBit_) {
            for (int i = 0; i < count; i += 2) {
                const std::uint32_t hi = at(y, x + i) & 15u;
                const std::uint32_t lo = i + 1 < count ? at(y, x + i + 1) & 15u : 0;
                out_.u8((hi << 4) | lo);
                ++bytes;
            }
        } else {
            for (int i = 0; i < count; ++i, ++bytes)
                out_.u8(at(y, x + i));
        }
        if (bytes % 2)
            out_.u8(0);
    }

    const BmpLayout& layout_;
    std::span<const std::uint32_t> values_;
    bool fourBit_;
    ByteSink out_;
};

}  // namespace

std::vector<std::uint8_t> encodeRunLength(const BmpLayout& layout, std::span<const std::uint32_t> values)
{
    return RunLengthEncoder(layout, values).encode();
}

std::vector<std::uint8_t> writeBmp(const BmpLayout& layout, std::span<const std::uint32_t> values)
{
    if (values.size() != static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height))
        throw std::invalid_argument("writeBmp: values do not match width × height");
    const bool core = layout.header == InfoHeader::Core12;
    const std::uint32_t size = infoSize(layout.header);

    ByteSink out;
    out.u8('B');
    out.u8('M');
    out.u32(0);  // file size, filled in below
    out.u32(0);
    out.u32(0);  // data offset, filled in below
    out.u32(size);
    const int storedHeight = layout.topDown ? -layout.height : layout.height;
    if (core) {
        out.u16(static_cast<std::uint32_t>(layout.width));
        out.u16(static_cast<std::uint32_t>(layout.height));
        out.u16(1);
        out.u16(static_cast<std::uint32_t>(layout.bitsPerPixel));
    } else {
        out.u32(static_cast<std::uint32_t>(layout.width));
        out.u32(static_cast<std::uint32_t>(storedHeight));
        out.u16(1);
        out.u16(static_cast<std::uint32_t>(layout.bitsPerPixel));
        out.u32(compressionOf(layout));
        out.u32(0);     // image size: readers work it out
        out.u32(2835);  // 72 dots per inch
        out.u32(2835);
        out.u32(layout.coloursUsed);
        out.u32(0);
        const bool masksInHeader = size > 40;
        if (masksInHeader || layout.storage == Storage::BitFields) {
            const bool fields = layout.storage == Storage::BitFields;
            out.u32(fields ? layout.masks[0] : 0);
            out.u32(fields ? layout.masks[1] : 0);
            out.u32(fields ? layout.masks[2] : 0);
        }
        if (masksInHeader) {
            out.u32(0);           // alpha mask
            out.u32(0x73524742);  // colour space "sRGB"
            out.zeros(size - 60);
        }
    }
    for (const std::uint32_t colour : layout.palette) {
        out.u8(colour);
        out.u8(colour >> 8);
        out.u8(colour >> 16);
        if (!core)
            out.u8(0);
    }
    out.zeros(layout.gapBeforePixels);
    out.put32At(10, static_cast<std::uint32_t>(out.bytes.size()));

    if (layout.storage == Storage::RunLength) {
        const auto data = encodeRunLength(layout, values);
        out.bytes.insert(out.bytes.end(), data.begin(), data.end());
    } else {
        const auto width = static_cast<std::size_t>(layout.width);
        for (int y = 0; y < layout.height; ++y) {
            const int row = layout.topDown ? y : layout.height - 1 - y;
            writeRow(out, layout.bitsPerPixel, values.subspan(static_cast<std::size_t>(row) * width, width));
        }
    }
    out.put32At(2, static_cast<std::uint32_t>(out.bytes.size()));
    return std::move(out.bytes);
}

}  // namespace flimbrel::bmp
