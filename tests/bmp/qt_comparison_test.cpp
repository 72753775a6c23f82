#include <gtest/gtest.h>

#include <QImage>
#include <bit>

#include "bmp/decoder.h"
#include "bmp_test_support.h"
#include "bmp_variants.h"

namespace flimbrel::bmp::test {
namespace {

// Where we read differently from Qt on purpose; those variants are checked against
// computed pixels in the variants test instead.
bool deliberatelyDifferent(const Variant& v)
{
    const auto& layout = v.layout;
    // 16-bit pixels have channels narrower than 8 bits, which we scale over the full range
    // (a 5-bit 31 is 255, Qt's 248).
    if (layout.bitsPerPixel == 16)
        return true;
    // Channels wider than 8 bits, which we scale down and Qt shows black.
    if (layout.storage == Storage::BitFields) {
        for (const std::uint32_t mask : layout.masks) {
            if (std::popcount(mask) > 8)
                return true;
        }
    }
    return false;
}

std::vector<std::uint32_t> qtPixels(const Bytes& file, int& width, int& height)
{
    QImage image;
    if (!image.loadFromData(file.data(), static_cast<int>(file.size()), "BMP"))
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    width = rgb.width();
    height = rgb.height();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
        pixels.insert(pixels.end(), line, line + rgb.width());
    }
    return pixels;
}

TEST(QtComparison, SamePixelsAsQtForEveryVariantQtReads)
{
    int compared = 0;
    for (const auto& size : {std::pair{37, 5}, std::pair{64, 3}}) {
        for (const Variant& v : allVariants(size.first, size.second)) {
            if (deliberatelyDifferent(v))
                continue;
            const auto values = sampleValues(size.first, size.second, v.valueLimit, 3);
            const Bytes file = writeBmp(v.layout, values);
            int qtWidth = 0;
            int qtHeight = 0;
            const auto qt = qtPixels(file, qtWidth, qtHeight);
            if (qt.empty())
                continue;  // a variant Qt does not read
            const Frame ours = decode(file);
            ASSERT_EQ(ours.width, qtWidth) << v.name;
            ASSERT_EQ(ours.height, qtHeight) << v.name;
            EXPECT_EQ(firstDifference(framePixels(ours), qt, ours.width), "") << v.name;
            ++compared;
        }
    }
    // Qt reads nearly all of them; if it read none, this test would prove nothing.
    EXPECT_GE(compared, 40);
}

}  // namespace
}  // namespace flimbrel::bmp::test
