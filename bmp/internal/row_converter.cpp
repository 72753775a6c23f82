#include "bmp/internal/row_converter.h"

#include <algorithm>

#include "bmp/internal/row_converter_levels.h"

namespace flimbrel::bmp {

ConverterLevel processorLevel()
{
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2"))
        return ConverterLevel::Avx2;
    if (__builtin_cpu_supports("ssse3"))
        return ConverterLevel::Ssse3;
#endif
    return ConverterLevel::Portable;
}

RowDecoder chooseRowDecoder(const ImageHeader& header, ConverterLevel most)
{
    RowDecoder decoder{nullptr, pixelFormatOf(header)};
    // Each level has converters for a subset of the level above's images, so falling
    // through finds the best one there is.
    switch (std::min(most, processorLevel())) {
        case ConverterLevel::Avx2:
            decoder.convert = avx2::converterFor(header);
            if (decoder.convert)
                break;
            [[fallthrough]];
        case ConverterLevel::Ssse3:
            decoder.convert = ssse3::converterFor(header);
            if (decoder.convert)
                break;
            [[fallthrough]];
        case ConverterLevel::Portable:
            decoder.convert = portable::converterFor(header);
            break;
    }
    return decoder;
}

}  // namespace flimbrel::bmp
