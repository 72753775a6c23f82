#pragma once

#include <QRgb>
#include <string>

namespace flimbrel::bench {

// Writes a width × height 24-bit BMP with a pattern that varies with `seed`; returns its path.
std::string writePatternBmp(const std::string& folder, const std::string& name, int width, int height,
                            unsigned seed);

}  // namespace flimbrel::bench
