#pragma once

#include <QImage>
#include <QWidget>

namespace flimbrel {

// Image1: one frame at its own pixel size, top-left anchored, never scaled or scrolled.
// It only shows what it is given: the frames are read, decoded and paced elsewhere. A picture
// and its size come together, so no paint ever shows a picture at another one's size; an
// empty picture keeps the size the control had. On a scaled desktop the frame still covers its
// own count of device pixels, and the control's size matches that.
class FrameDisplay : public QWidget {
    Q_OBJECT

public:
    explicit FrameDisplay(QWidget* parent = nullptr);

    // Replaces the shown picture and takes its size; the old one's pixels are freed here.
    void setPicture(QImage picture);
    void clear();
    // Lets go of the picture without repainting: the screen keeps what was painted last until
    // the next picture comes (or the window system asks for a repaint meanwhile).
    void forgetPicture();

    const QImage& picture() const { return picture_; }
    // The control's size for a picture of `pixels` device pixels.
    QSize logicalSize(QSize pixels) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

}  // namespace flimbrel
