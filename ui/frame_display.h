#pragma once

#include <QImage>
#include <QWidget>

namespace flimbrel {

// Image1: one frame at its own pixel size, top-left anchored, never scaled or scrolled.
// It only shows what it is given: the window reads and decodes the frames. It takes the
// size of every non-empty picture and keeps its size when cleared.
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
    QImage picture_;
};

}  // namespace flimbrel
