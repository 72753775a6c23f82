#pragma once

#include <string>

#include "bmp/decoder.h"

namespace flimbrel::bmp {

// Opens the file once and decodes it, reading the headers and then only the bytes the image
// uses, through a small buffer; bytes after the image are never read. The size the file
// reports is only a hint: a file under /proc is read to its end.
// Throws flimbrel::Exception("Cannot open file " + path) when it cannot be read, and
// DecodeError as decode does.
Frame readFrameFile(const std::string& path);

}  // namespace flimbrel::bmp
