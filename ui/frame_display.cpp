#include "ui/frame_display.h"

#include <QPainter>

namespace flimbrel {

FrameDisplay::FrameDisplay(QWidget* parent) : QWidget(parent) {}

void FrameDisplay::setPicture(QImage picture)
{
    if (!picture.isNull() && picture.size() != size())
        resize(picture.size());
    picture_ = std::move(picture);
    update();
}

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
    painter.drawImage(0, 0, picture_);
}

}  // namespace flimbrel
