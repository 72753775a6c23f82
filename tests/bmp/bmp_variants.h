#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/bmp_writer/bmp_writer.h"

namespace flimbrel::bmp::test {

// One kind of BMP file the decoder reads, with the range of its stored values.
struct Variant {
    std::string name;
    BmpLayout layout;
    std::uint64_t valueLimit;  // stored values are below this; 0 for any 32-bit value
};

// Every variant, at the given size.
std::vector<Variant> allVariants(int width, int height);

}  // namespace flimbrel::bmp::test
