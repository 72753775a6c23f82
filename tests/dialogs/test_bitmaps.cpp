#include "test_bitmaps.h"

#include <QByteArray>
#include <QFile>
#include <cstdint>

namespace flimbrel::testing {

namespace {

void putLe(QByteArray& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xffu));
    }
}

}  // namespace

void writeSolidBmp(const QString& path, int width, int height, QColor colour)
{
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const auto pixelBytes = static_cast<std::uint32_t>(rowBytes * height);
    QByteArray bmp;
    bmp.append("BM");
    putLe(bmp, 54 + pixelBytes, 4);  // file size
    putLe(bmp, 0, 4);                // reserved
    putLe(bmp, 54, 4);               // offset of the pixels
    putLe(bmp, 40, 4);               // BITMAPINFOHEADER
    putLe(bmp, static_cast<std::uint32_t>(width), 4);
    putLe(bmp, static_cast<std::uint32_t>(height), 4);  // positive: bottom row first
    putLe(bmp, 1, 2);                                   // planes
    putLe(bmp, 24, 2);                                  // bits per pixel
    putLe(bmp, 0, 4);                                   // BI_RGB
    putLe(bmp, pixelBytes, 4);
    putLe(bmp, 2835, 4);  // 72 dpi, both ways
    putLe(bmp, 2835, 4);
    putLe(bmp, 0, 4);  // colours used
    putLe(bmp, 0, 4);  // important colours
    QByteArray row;
    for (int x = 0; x < width; ++x) {
        row.append(static_cast<char>(colour.blue()));
        row.append(static_cast<char>(colour.green()));
        row.append(static_cast<char>(colour.red()));
    }
    row.append(QByteArray(rowBytes - width * 3, '\0'));
    for (int y = 0; y < height; ++y) {
        bmp.append(row);
    }
    writeBytes(path, bmp);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write the test file %s", qPrintable(path));
    }
}

}  // namespace flimbrel::testing
