#include "win/dialogs/preview_picture.h"

#include <algorithm>
#include <exception>

#include "bmp/frame_file.h"
#include "ui/texts.h"
#include "win/dialogs/wide_text.h"

namespace flimbrel::win {

namespace {

// The frame shrunk by averaging the pixels under each picture pixel, so that thin lines and
// dithered colours keep their weight; a frame that fits is taken as it is.
void shrinkInto(const bmp::Frame& frame, PreviewPicture& preview, int largestWidth, int largestHeight)
{
    const double scale = std::min({1.0, static_cast<double>(largestWidth) / frame.width,
                                   static_cast<double>(largestHeight) / frame.height});
    const int width = std::max(1, static_cast<int>(frame.width * scale));
    const int height = std::max(1, static_cast<int>(frame.height * scale));
    preview.width = width;
    preview.height = height;
    preview.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const auto sourceWidth = static_cast<std::size_t>(frame.width);
    for (int y = 0; y < height; ++y) {
        const int top = static_cast<int>(static_cast<long long>(y) * frame.height / height);
        const int bottom =
            std::max(top + 1, static_cast<int>(static_cast<long long>(y + 1) * frame.height / height));
        for (int x = 0; x < width; ++x) {
            const int left = static_cast<int>(static_cast<long long>(x) * frame.width / width);
            const int right =
                std::max(left + 1, static_cast<int>(static_cast<long long>(x + 1) * frame.width / width));
            std::uint64_t red = 0, green = 0, blue = 0;
            for (int row = top; row < bottom; ++row) {
                const std::uint32_t* line = frame.pixels.get() + static_cast<std::size_t>(row) * sourceWidth;
                for (int column = left; column < right; ++column) {
                    red += (line[column] >> 16) & 0xffU;
                    green += (line[column] >> 8) & 0xffU;
                    blue += line[column] & 0xffU;
                }
            }
            const auto count =
                static_cast<std::uint64_t>(bottom - top) * static_cast<std::uint64_t>(right - left);
            preview.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)] =
                0xff000000U | static_cast<std::uint32_t>((red / count) << 16) |
                static_cast<std::uint32_t>((green / count) << 8) | static_cast<std::uint32_t>(blue / count);
        }
    }
}

}  // namespace

PreviewPicture readPreview(const std::string& utf8Path, int largestWidth, int largestHeight,
                           const CancelFlag* cancel)
{
    PreviewPicture preview;
    if (utf8Path.empty()) {
        return preview;
    }
    try {
        bmp::FrameFile file = bmp::FrameFile::open(utf8Path);
        if (file.width() <= 0 || file.height() <= 0) {
            return preview;  // an empty file decodes to a 0 x 0 frame: nothing to look at
        }
        preview.frameWidth = file.width();
        preview.frameHeight = file.height();
        if (static_cast<std::uint64_t>(file.width()) * static_cast<std::uint64_t>(file.height()) >
            kMostPreviewPixels) {
            preview.kind = PreviewPicture::Kind::Invalid;
            return preview;
        }
        file.reserveMemory();
        const bmp::Frame frame = file.decode(cancel);
        if (cancel != nullptr && cancel->load()) {
            return {};
        }
        shrinkInto(frame, preview, std::max(1, largestWidth), std::max(1, largestHeight));
        preview.kind = PreviewPicture::Kind::Picture;
        return preview;
    } catch (const std::exception&) {
        // A preview is only a courtesy: a file we cannot read simply shows no picture.
        return {};
    }
}

std::wstring previewLabel(const PreviewPicture& preview)
{
    if (preview.kind != PreviewPicture::Kind::Picture) {
        return widened(texts::kPictureLabel);
    }
    return L" (" + std::to_wstring(preview.frameWidth) + L"x" + std::to_wstring(preview.frameHeight) + L")";
}

std::wstring previewCaption(const PreviewPicture& preview)
{
    switch (preview.kind) {
        case PreviewPicture::Kind::Picture:
            return {};
        case PreviewPicture::Kind::Invalid:
            return widened(texts::kInvalidImage);
        case PreviewPicture::Kind::None:
            break;
    }
    return widened(texts::kNoPicture);
}

}  // namespace flimbrel::win
