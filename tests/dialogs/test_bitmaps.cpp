#include "test_bitmaps.h"

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <vector>

#include "tools/bmp_writer/bmp_writer.h"

namespace flimbrel::testing {

void writeSolidBmp(const QString& path, int width, int height, QColor colour)
{
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height),
                                            colour.rgb() & 0xffffffu);
    bmp::BmpLayout layout;
    layout.width = width;
    layout.height = height;
    const std::vector<std::uint8_t> bmp = bmp::writeBmp(layout, pixels);
    writeBytes(path,
               QByteArray(reinterpret_cast<const char*>(bmp.data()), static_cast<qsizetype>(bmp.size())));
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write the test file %s", qPrintable(path));
    }
}

}  // namespace flimbrel::testing
