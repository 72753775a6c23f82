#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>
#include <string>

#include "bmp/decoder.h"

namespace flimbrel {

// What the preview pane shows of a file.
struct PreviewPicture {
    enum class Kind : std::uint8_t {
        None,     // nothing to show: not a readable picture, or not a file
        Invalid,  // decoded, but too large for an image Qt can hold
        Picture,
    };
    Kind kind = Kind::None;
    QSize frameSize;  // the frame's own size, whatever the picture was shrunk to
    QImage picture;
};

// Reads a picture file for the preview: bmp::readFrameFile, or a stand-in in tests.
using PictureFileReader = std::function<bmp::Frame(const std::string& path)>;

// The preview of a decoded frame. A picture larger than `largest` is shrunk to fit it here,
// so that the window's thread never scales a huge frame.
PreviewPicture previewOf(bmp::Frame frame, QSize largest);

// Reads and decodes the file at `path` for the preview: only a regular file is read (a FIFO or
// a device would block or be consumed), and a file that fails to read or decode shows nothing.
// Blocks for as long as the storage takes: call it on a thread of its own.
PreviewPicture readPreview(const QByteArray& path, QSize largest, const PictureFileReader& read);

}  // namespace flimbrel
