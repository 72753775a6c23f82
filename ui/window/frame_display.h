#pragma once

#include <QImage>
#include <QWidget>

#include "ui/playback/refresh_limiter.h"

namespace flimbrel {

// Image1: one frame at its own pixel size, top-left anchored, never scaled or scrolled.
// It only shows what it is given: the frames are read and decoded elsewhere. It takes the
// size of every non-empty picture at once (or of a frame about to come) and keeps its size
// when cleared; it repaints at most once per screen refresh, always the newest picture. On a
// scaled desktop the frame still covers its own count of device pixels, and the control's
// size matches that.
class FrameDisplay : public QWidget {
    Q_OBJECT

public:
    explicit FrameDisplay(QWidget* parent = nullptr);

    // Replaces the shown picture; the old one's pixels are freed here.
    void setPicture(QImage picture);
    void clear();
    // Takes the size of a frame of `pixels` device pixels, which will be shown soon.
    void resizeToFrame(QSize pixels);
    // Lets go of the picture without repainting: the screen keeps what was painted last until
    // the next picture comes (or the window system asks for a repaint meanwhile).
    void forgetPicture();

    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize logicalSize(QSize pixels) const;

    QImage picture_;
    RefreshLimiter repaints_{this};
};

}  // namespace flimbrel
