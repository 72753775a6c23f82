#include "ui/dialogs/preview_picture.h"

#include <sys/stat.h>

#include <exception>
#include <optional>
#include <utility>

#include "ui/frames/frame_image.h"

namespace flimbrel {

PreviewPicture previewOf(bmp::Frame frame, QSize largest)
{
    PreviewPicture preview;
    if (frame.width <= 0 || frame.height <= 0) {
        return preview;  // an empty file decodes to a 0 x 0 frame: nothing to look at
    }
    preview.frameSize = QSize(frame.width, frame.height);
    std::optional<QImage> image = toImage(std::move(frame));
    if (!image) {
        preview.kind = PreviewPicture::Kind::Invalid;
        return preview;
    }
    if (image->width() > largest.width() || image->height() > largest.height()) {
        *image = image->scaled(largest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (image->isNull()) {
            preview.kind = PreviewPicture::Kind::Invalid;  // no memory to shrink it in
            return preview;
        }
    }
    preview.kind = PreviewPicture::Kind::Picture;
    preview.picture = std::move(*image);
    return preview;
}

PreviewPicture readPreview(const QByteArray& path, QSize largest, const PictureFileReader& read)
{
    struct stat info = {};
    if (path.isEmpty() || ::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    try {
        return previewOf(read(path.toStdString()), largest);
    } catch (const std::exception&) {
        // A preview is only a courtesy: a file we cannot read simply shows no picture.
        return {};
    }
}

}  // namespace flimbrel
