#pragma once

#include <QColor>
#include <QString>

namespace flimbrel::testing {

// Writes a width x height 24-bit BMP of one colour, with the project's BMP writer.
void writeSolidBmp(const QString& path, int width, int height, QColor colour);

// Writes a file with these exact bytes (an empty string gives an empty file).
void writeBytes(const QString& path, const QByteArray& bytes);

}  // namespace flimbrel::testing
