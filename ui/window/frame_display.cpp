#include "ui/window/frame_display.h"

#include <QPainter>
#include <cmath>

namespace flimbrel {

FrameDisplay::FrameDisplay(QWidget* parent) : QWidget(parent) {}

void FrameDisplay::setPicture(QImage picture)
{
    // Both before the next paint: the size goes with the pixels.
    if (!picture.isNull() && logicalSize(picture.size()) != size())
        resize(logicalSize(picture.size()));
    picture_ = std::move(picture);
    update();
}

QSize FrameDisplay::logicalSize(QSize pixels) const
{
    // The desktop scales logical units; a frame covers its own count of device pixels.
    const qreal ratio = devicePixelRatioF();
    return {static_cast<int>(std::ceil(pixels.width() / ratio)),
            static_cast<int>(std::ceil(pixels.height() / ratio))};
}

void FrameDisplay::forgetPicture() { picture_ = QImage(); }

void FrameDisplay::clear()
{
    picture_ = QImage();
    update();
}

void FrameDisplay::paintEvent(QPaintEvent* /*event*/)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    // Undoes the desktop's scaling, so one frame pixel is one device pixel.
    const qreal ratio = devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);
    painter.drawImage(0, 0, picture_);
}

}  // namespace flimbrel
