#pragma once

#include <string>

#include "bmp/decode_error.h"
#include "error/exception.h"

namespace flimbrel::bmp {

// The decoder's texts, word for word as the user reads them.

// The file cannot be opened or is not a regular file.
inline Exception cannotOpen(const std::string& path) { return Exception("Cannot open file " + path); }

// The file ends inside a structure its header says is there.
inline DecodeError streamReadError() { return {DecodeError::Kind::BadFile, "Stream read error"}; }

// The file breaks the format's rules.
inline DecodeError invalidBitmap() { return {DecodeError::Kind::BadFile, "Bitmap image is not valid"}; }

// A well-formed file of a variant or size this decoder does not read; the user reads the
// same text as for a broken one.
inline DecodeError notSupported() { return {DecodeError::Kind::NotSupported, "Bitmap image is not valid"}; }

// The system has no memory for the frame: to the user, a bitmap the system refuses to create.
inline DecodeError outOfMemory() { return {DecodeError::Kind::OutOfMemory, "Bitmap image is not valid"}; }

}  // namespace flimbrel::bmp
