#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <string>

#include "bmp/decoder.h"

namespace flimbrel {

// Image1: one frame at its own pixel size, top-left anchored, never scaled or scrolled.
// The widget takes the size of every non-empty frame and keeps its size when cleared.
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);

    // Reads and decodes the file afresh; on failure the previous frame stays.
    void showFile(const std::string& path);
    void setFrame(bmp::Frame frame);
    void clear();

    // The shown pixels; they are the decoder's buffer itself, not a copy.
    const QImage& picture() const { return picture_; }
    // Frames handed over since creation, for measuring playback.
    std::int64_t framesShown() const { return framesShown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    std::int64_t framesShown_ = 0;
};

}  // namespace flimbrel
