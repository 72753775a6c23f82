#pragma once

#include <QImage>
#include <optional>
#include <string>

#include "bmp/decoder.h"
#include "error/exception.h"

namespace flimbrel {

// Hands the decoded pixels to a QImage without copying them; the image frees them.
// An empty frame gives a null image. When QImage refuses the frame's size the pixels are
// freed here and the answer is empty, so no caller mistakes a refusal for an empty frame.
std::optional<QImage> toImage(bmp::Frame frame);

// Whether QImage takes a frame of this size, asked before any memory is spent on it.
bool imageTakes(int width, int height);

// Reads the file and hands its frame over. A frame the system cannot hold (memory runs out,
// or QImage refuses its size) is "Bitmap image is not valid", as for a bitmap the system
// refuses to create; the decoder's own errors pass unchanged.
QImage readFrameImage(const std::string& path);

}  // namespace flimbrel
