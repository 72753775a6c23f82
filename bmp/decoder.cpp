#include "bmp/decoder.h"

#include "bmp/internal/decode_at_level.h"

#include <algorithm>
#include <cstddef>

#include "bmp/internal/header.h"
#include "bmp/internal/rle.h"
#include "bmp/internal/row_converter.h"

namespace flimbrel::bmp {
namespace {

constexpr std::uint32_t black = 0xff000000u;

// Stored rows are converted straight into their place in the frame. A row cut short by the
// end of the file keeps its whole pixels; what is missing is black.
void decodeRows(std::span<const std::uint8_t> data, const ImageHeader& header, const RowDecoder& rows,
                std::uint32_t* pixels)
{
    const auto width = static_cast<std::size_t>(header.width);
    const auto bitsPerPixel = static_cast<std::size_t>(header.bitsPerPixel);
    for (int y = 0; y < header.height; ++y) {
        const int stored = header.topDown ? y : header.height - 1 - y;
        const std::size_t start = static_cast<std::size_t>(stored) * header.rowStride;
        const std::size_t available = start < data.size() ? data.size() - start : 0;
        const std::size_t present = std::min(width, available * 8 / bitsPerPixel);
        std::uint32_t* row = pixels + static_cast<std::size_t>(y) * width;
        if (present > 0)
            rows.convert(data.data() + start, row, static_cast<int>(present), rows.format);
        std::fill(row + present, row + width, black);
    }
}

}  // namespace

Frame decodeAtLevel(std::span<const std::uint8_t> bytes, ConverterLevel most)
{
    // An empty file is an empty picture, not an error.
    if (bytes.empty())
        return {};
    const ImageHeader header = readHeader(bytes);
    // Nothing to show: the same as an empty picture.
    if (header.width == 0 || header.height == 0)
        return {};

    Frame frame;
    frame.width = header.width;
    frame.height = header.height;
    frame.pixels = std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(header.width) *
                                                                   static_cast<std::size_t>(header.height));
    const auto data = bytes.subspan(header.pixelOffset);
    if (header.encoding == Encoding::Rle8 || header.encoding == Encoding::Rle4)
        decodeRle(data, header, frame.pixels.get());
    else
        decodeRows(data, header, chooseRowDecoder(header, most), frame.pixels.get());
    return frame;
}

Frame decode(std::span<const std::uint8_t> bytes) { return decodeAtLevel(bytes, ConverterLevel::Avx2); }

}  // namespace flimbrel::bmp
