#include "ui/frames/frame_image.h"

#include <cstdint>
#include <new>

#include "bmp/frame_file.h"
#include "engine/frame_failure.h"
#include "error/exception.h"

namespace flimbrel {

namespace {

void freePixels(void* pixels) { bmp::releasePixels(pixels); }

}  // namespace

std::optional<QImage> toImage(bmp::Frame frame)
{
    if (frame.width <= 0 || frame.height <= 0 || !frame.pixels)
        return QImage();
    std::uint32_t* pixels = frame.pixels.release();
    const qsizetype bytesPerLine = static_cast<qsizetype>(frame.width) * 4;
    QImage image(reinterpret_cast<uchar*>(pixels), frame.width, frame.height, bytesPerLine,
                 QImage::Format_RGB32, freePixels, pixels);
    // A null QImage never takes the cleanup function, so the pixels are still ours.
    if (image.isNull()) {
        freePixels(pixels);
        return std::nullopt;
    }
    return image;
}

bool imageTakes(int width, int height)
{
    // QImage checks the size when it is made over memory of the caller's, and never touches
    // that memory while being made or destroyed: asking it this way costs nothing and follows
    // whatever limits the Qt in use has.
    std::uint32_t standIn = 0;
    const QImage probe(reinterpret_cast<uchar*>(&standIn), width, height, static_cast<qsizetype>(width) * 4,
                       QImage::Format_RGB32);
    return !probe.isNull();
}

QImage readFrameImage(const std::string& path)
{
    std::optional<QImage> image;
    try {
        image = toImage(bmp::readFrameFile(path));
    } catch (const std::bad_alloc&) {
        throw cannotHold();
    }
    if (!image)
        throw cannotHold();
    return std::move(*image);
}

}  // namespace flimbrel
