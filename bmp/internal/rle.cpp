#include "bmp/internal/rle.h"

#include "bmp/internal/pixel_format.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>

#include "bmp/internal/byte_source.h"
#include "bmp/internal/decode_at_level.h"

namespace flimbrel::bmp {
namespace {

constexpr std::uint32_t black = 0xff000000u;

// The decoding position. Rows are stored bottom-up, and the position only ever moves
// forward in that order: everything before it is final, and everything after it is written
// later (skipped pixels are filled black as the position passes them, the rest of the last
// row at the end).
class Canvas {
public:
    Canvas(std::uint32_t* pixels, int width, int height) : pixels_(pixels), width_(width), height_(height) {}

    int x() const { return x_; }
    int y() const { return y_; }
    int roomInRow() const { return width_ - x_; }
    bool insideImage() const { return y_ < height_; }

    // Where the next `count` pixels of the current row go; the caller keeps within roomInRow().
    std::uint32_t* claim(int count)
    {
        std::uint32_t* at = row(y_) + x_;
        x_ += count;
        return at;
    }

    // Moves to (newX, newY), newY >= y, leaving black behind.
    void skipTo(int newX, int newY)
    {
        while (y_ < newY && y_ < height_) {
            std::fill(row(y_) + x_, row(y_) + width_, black);
            x_ = 0;
            ++y_;
        }
        if (y_ < height_) {
            std::fill(row(y_) + x_, row(y_) + newX, black);
            x_ = newX;
        }
    }

    void finish() { skipTo(width_, y_); }

    // Stored rows written so far, the current one included once finished.
    int rowsWritten() const { return y_ < height_ ? y_ + 1 : height_; }

private:
    std::uint32_t* row(int y) const
    {
        return pixels_ + static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_);
    }

    std::uint32_t* pixels_;
    int width_;
    int height_;
    int x_ = 0;
    int y_ = 0;
};

// Writes `count` pixels of alternating colours (RLE4 packs two into a byte; RLE8 has one).
void fillRun(std::uint32_t* dst, int count, std::uint32_t first, std::uint32_t second)
{
    if (first == second) {
        std::fill_n(dst, count, first);
        return;
    }
    int i = 0;
    for (; i + 1 < count; i += 2) {
        dst[i] = first;
        dst[i + 1] = second;
    }
    if (i < count)
        dst[i] = first;
}

// Short runs are the common case in photo-like data. Writing a fixed block of pixels for
// them, whatever their length, costs fewer mispredicted branches than an exact loop; the
// surplus lies ahead of the decoding position, which every later code or the final fill
// overwrites, so it never shows.
constexpr int shortRun = 8;
constexpr int shortAbsolute = 16;

struct Palette {
    const std::uint32_t* colours;          // 256 entries
    std::array<std::uint64_t, 256> pairs;  // RLE4: both pixels of a byte, left one low
};

template <bool fourBit>
void decodeRun(Canvas& canvas, const Palette& palette, int count, std::uint8_t value)
{
    const int room = canvas.roomInRow();
    const std::uint32_t first = palette.colours[fourBit ? value >> 4 : value];
    const std::uint32_t second = palette.colours[fourBit ? value & 0x0fu : value];
    if (count <= shortRun && room >= shortRun) {
        std::uint32_t* dst = canvas.claim(count);
        for (int i = 0; i < shortRun; i += 2) {
            dst[i] = first;
            dst[i + 1] = second;
        }
        return;
    }
    const int fits = std::min(count, room);
    fillRun(canvas.claim(fits), fits, first, second);
}

// Writes `count` pixels stored one a byte (RLE8) or two a byte, high nibble first (RLE4).
template <bool fourBit>
void copyAbsolute(const std::uint8_t* src, std::uint32_t* dst, int count, const Palette& palette)
{
    if constexpr (fourBit) {
        int i = 0;
        for (; i + 1 < count; i += 2, ++src)
            std::memcpy(dst + i, &palette.pairs[*src], sizeof(std::uint64_t));
        if (i < count)
            dst[i] = palette.colours[*src >> 4];
    } else {
        for (int i = 0; i < count; ++i)
            dst[i] = palette.colours[src[i]];
    }
}

// The longest code: an escape, 255 pixels of a byte each, and a byte of padding.
constexpr std::size_t longestCode = 2 + 255 + 1;

// Where decoding a stretch of the data stopped: how much it used, and whether the image ended
// there (end of bitmap, a code that leaves the image, the data's end).
struct Decoded {
    std::size_t used;
    bool ended;
};

// Decodes the codes in `data`. Unless `last`, the data goes on after it: decoding stops before
// a code that might not be whole, and the caller comes back with the rest.
template <bool fourBit>
Decoded decodeCodes(std::span<const std::uint8_t> data, bool last, const Palette& palette, Canvas& canvas,
                    int width, int height, const CancelFlag* cancel)
{
    std::size_t at = 0;
    const std::size_t size = data.size();
    while (canvas.insideImage() && size - at >= 2) {
        if (!last && size - at < longestCode)
            return {at, false};
        const int first = data[at];
        const int second = data[at + 1];
        at += 2;
        if (first > 0) {
            const bool leaves = first > canvas.roomInRow();
            decodeRun<fourBit>(canvas, palette, first, static_cast<std::uint8_t>(second));
            if (leaves)
                return {at, true};
            continue;
        }
        if (second == 0) {  // end of line
            if (cancelled(cancel))
                return {at, true};
            canvas.skipTo(0, canvas.y() + 1);
        } else if (second == 1) {  // end of bitmap
            return {at, true};
        } else if (second == 2) {  // delta: move right and up
            if (size - at < 2)
                return {at, true};
            const int newX = canvas.x() + data[at];
            const int newY = canvas.y() + data[at + 1];
            at += 2;
            if (newX > width || newY >= height)
                return {at, true};
            canvas.skipTo(newX, newY);
        } else {  // absolute run of `second` pixels, padded to a 16-bit boundary
            const int count = second;
            const std::size_t bytes =
                fourBit ? static_cast<std::size_t>(count + 1) / 2 : static_cast<std::size_t>(count);
            const std::size_t available = size - at;
            const int room = canvas.roomInRow();
            constexpr std::size_t shortBytes = fourBit ? shortAbsolute / 2 : shortAbsolute;
            if (count <= shortAbsolute && room >= shortAbsolute && available >= shortBytes) {
                copyAbsolute<fourBit>(data.data() + at, canvas.claim(count), shortAbsolute, palette);
                at += bytes + (bytes & 1);
                continue;
            }
            const int fits = std::min(count, room);
            // Pixels whose bytes are missing are left to the final fill, like any data cut short.
            const int present = static_cast<int>(
                std::min<std::size_t>(static_cast<std::size_t>(fits), fourBit ? available * 2 : available));
            copyAbsolute<fourBit>(data.data() + at, canvas.claim(present), present, palette);
            if (present < count)
                return {at, true};
            at += std::min(available, bytes + (bytes & 1));
        }
    }
    return {at, true};
}

// The most data an image's run-length encoding can take: two bytes a pixel (a run of one, or
// an absolute run of three with its padding), an end of line a row, and the end of the bitmap.
// Anything after that is not part of the image.
std::uint64_t longestEncoding(const ImageHeader& header)
{
    const auto width = static_cast<std::uint64_t>(header.width);
    const auto height = static_cast<std::uint64_t>(header.height);
    return 2 * width * height + 2 * height + 2;
}

template <bool fourBit>
void decodeAll(ByteSource& source, const ImageHeader& header, const Palette& palette, Canvas& canvas,
               const CancelFlag* cancel)
{
    const std::uint64_t limit = longestEncoding(header);
    // Data already in memory is decoded where it lies.
    if (const auto whole = source.view(header.pixelOffset, limit); !whole.empty()) {
        decodeCodes<fourBit>(whole, true, palette, canvas, header.width, header.height, cancel);
        return;
    }
    // From a file, a buffer at a time, so a frame costs its pixels and this buffer whatever the
    // file's size; a code cut by the buffer's end is carried over to the next fill.
    constexpr std::size_t bufferSize = std::size_t{256} << 10;
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(bufferSize);
    std::uint64_t read = 0;
    std::size_t held = 0;
    for (;;) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(bufferSize - held, limit - read));
        const std::size_t got =
            source.readAt(header.pixelOffset + read, std::span(buffer.get() + held, want));
        read += got;
        held += got;
        const bool last = got < want || read == limit;
        const Decoded decoded = decodeCodes<fourBit>(std::span(buffer.get(), held), last, palette, canvas,
                                                     header.width, header.height, cancel);
        if (decoded.ended || last)
            return;
        std::memmove(buffer.get(), buffer.get() + decoded.used, held - decoded.used);
        held -= decoded.used;
    }
}

}  // namespace

int decodeRle(ByteSource& source, const ImageHeader& header, std::uint32_t* pixels, const CancelFlag* cancel)
{
    Canvas canvas(pixels, header.width, header.height);
    Palette palette{header.palette.data(), {}};
    if (header.encoding == Encoding::Rle4) {
        palette.pairs = pixelPairs(header.palette);
        decodeAll<true>(source, header, palette, canvas, cancel);
    } else {
        decodeAll<false>(source, header, palette, canvas, cancel);
    }
    canvas.finish();
    return canvas.rowsWritten();
}

}  // namespace flimbrel::bmp
