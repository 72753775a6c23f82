#include "ui/dialogs/picture_view.h"
#include "ui/texts.h"

#include <QPainter>

namespace flimbrel {

using texts::kInvalidImage;
using texts::kNoPicture;

PictureView::PictureView(QWidget* parent) : QFrame(parent), caption_(kNoPicture)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void PictureView::setPicture(const QImage& picture)
{
    picture_ = picture;
    scaled_ = QImage();
    caption_ = picture.isNull() ? kNoPicture : "";
    update();
}

void PictureView::clear() { setPicture(QImage()); }

void PictureView::showInvalid()
{
    setPicture(QImage());
    caption_ = kInvalidImage;
}

void PictureView::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    if (!picture_.isNull()) {
        QSize target = picture_.size();
        if (target.width() > area.width() || target.height() > area.height()) {
            target.scale(area.size(), Qt::KeepAspectRatio);
        }
        if (target.isEmpty()) {
            return;  // squeezed to nothing: there is no room to paint in
        }
        if (scaled_.size() != target) {
            scaled_ = target == picture_.size()
                          ? picture_
                          : picture_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        if (!scaled_.isNull()) {
            painter.drawImage(area.topLeft() + QPoint((area.width() - target.width()) / 2,
                                                      (area.height() - target.height()) / 2),
                              scaled_);
            return;
        }
        // Scaling a huge picture can fail for want of memory: say so instead of drawing nothing.
        picture_ = QImage();
        caption_ = kInvalidImage;
    }
    painter.drawText(area, Qt::AlignCenter, caption_);
}

}  // namespace flimbrel
