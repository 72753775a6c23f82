#pragma once

#include <string>

namespace flimbrel::texts {

// A frame the system cannot hold (memory, or a size the platform refuses).
inline constexpr const char* kBitmapNotValid = "Bitmap image is not valid";

// A file whose storage gave no answer for a long while: said as just that, never as a file
// that cannot be opened, since it may yet answer.
inline std::string notAnswering(const std::string& path) { return "File " + path + " does not answer"; }

}  // namespace flimbrel::texts
