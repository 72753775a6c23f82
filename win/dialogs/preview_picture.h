#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/threads/cancel_flag.h"

namespace flimbrel::win {

// What the preview pane shows of a file: plain C++, read on a worker thread.
struct PreviewPicture {
    enum class Kind : std::uint8_t {
        None,     // nothing to show: not a readable picture, or not a file
        Invalid,  // a picture, but one that cannot be painted (too large to hold)
        Picture,
    };
    Kind kind = Kind::None;
    int frameWidth = 0;  // the frame's own size, whatever the picture was shrunk to
    int frameHeight = 0;
    int width = 0;  // the picture as held: at most the largest size asked for
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xffRRGGBB, top row first
};

// Frames larger than this many pixels are not decoded for a preview: the header says the size,
// and a preview is not worth a quarter of a gigabyte.
inline constexpr std::uint64_t kMostPreviewPixels = std::uint64_t{8192} * 8192;

// Reads and decodes the BMP file at `utf8Path` with the program's decoder, shrunk to fit
// largestWidth × largestHeight. A file that cannot be read or decoded, and an empty one, gives
// Kind::None; nothing is reported. Blocks for as long as the storage takes: call it off the
// window's thread. Once `cancel` is set it stops early and gives Kind::None.
PreviewPicture readPreview(const std::string& utf8Path, int largestWidth, int largestHeight,
                           const CancelFlag* cancel = nullptr);

// The texts the pane shows for a preview: the label above the picture, and the caption in the
// picture's place ("" where the picture itself shows).
std::wstring previewLabel(const PreviewPicture& preview);
std::wstring previewCaption(const PreviewPicture& preview);

}  // namespace flimbrel::win
