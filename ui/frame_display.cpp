#include "ui/frame_display.h"

#include <QPainter>
#include <limits>

namespace flimbrel {

namespace {

void freePixels(void* pixels) { bmp::releasePixels(pixels); }

// Wraps the decoder's buffer so that the QImage owns and finally frees it.
QImage adoptPixels(bmp::Frame& frame)
{
    if (frame.width <= 0 || frame.height <= 0 || !frame.pixels)
        return {};
    if (frame.width > std::numeric_limits<int>::max() / 4)
        return {};
    auto* bytes = reinterpret_cast<uchar*>(frame.pixels.get());
    QImage image(bytes, frame.width, frame.height, qsizetype{frame.width} * 4, QImage::Format_RGB32,
                 freePixels, bytes);
    if (!image.isNull())
        frame.pixels.release();
    return image;
}

}  // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::showFile(const std::string& path) { setFrame(bmp::readFrameFile(path)); }

void TImage::setFrame(bmp::Frame frame)
{
    QImage next = adoptPixels(frame);
    if (!next.isNull() && next.size() != size())
        resize(next.size());
    // The old frame's pixels are freed here, as the new one replaces it.
    picture_ = std::move(next);
    ++framesShown_;
    update();
}

void TImage::clear()
{
    picture_ = QImage();
    update();
}

void TImage::paintEvent(QPaintEvent* /*event*/)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

}  // namespace flimbrel
