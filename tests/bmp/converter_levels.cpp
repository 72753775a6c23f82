/*
 * Gets a parsed header for a kind of image by writing a 1 × 1 file and reading its header back.
 */
#include "converter_levels.h"

#include "bmp_test_support.h"

namespace flimbrel::bmp::test {

ImageHeader headerOf(const VectorImage& image)
{
    BmpLayout layout;
    layout.width = 1;
    layout.height = 1;
    layout.bitsPerPixel = image.bitsPerPixel;
    layout.storage = image.storage;
    layout.masks = image.masks;
    if (image.bitsPerPixel <= 8)
        layout.palette = samplePalette(1 << image.bitsPerPixel);
    ImageHeader header = readHeader(writeBmp(layout, std::vector<std::uint32_t>{0}));
    // Only the sizes change, which spares writing a 4096 × 4096 file.
    if (image.bigFrame)
        header.width = header.height = 4096;
    return header;
}

}  // namespace flimbrel::bmp::test
