#pragma once

#include <QImage>
#include <QWidget>

#include "ui/playback/refresh_limiter.h"

namespace flimbrel {

// Image1: one frame at its own pixel size, top-left anchored, never scaled or scrolled.
// It only shows what it is given: the window reads and decodes the frames. It takes the
// size of every non-empty picture at once and keeps its size when cleared; it repaints at most
// once per screen refresh, always the newest picture. On a scaled desktop the frame still
// covers its own count of device pixels, and the control's size matches that.
class FrameDisplay : public QWidget {
    Q_OBJECT

public:
    explicit FrameDisplay(QWidget* parent = nullptr);

    // Replaces the shown picture; the old one's pixels are freed here.
    void setPicture(QImage picture);
    void clear();

    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize logicalSize(const QImage& picture) const;

    QImage picture_;
    RefreshLimiter repaints_{this};
};

}  // namespace flimbrel
