// flimbrel-bmp2png IN.bmp OUT.png: decodes a frame file with Flimbrel's own decoder and
// writes it as PNG, to see exactly what the program would show.
#include <QImage>
#include <QString>

#include <cstdio>

#include "bmp/frame_file.h"
#include "error/exception.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: flimbrel-bmp2png IN.bmp OUT.png\n");
        return 2;
    }
    try {
        const flimbrel::bmp::Frame frame = flimbrel::bmp::readFrameFile(argv[1]);
        // An empty picture: the program shows nothing, so there is nothing to write.
        if (frame.width == 0 || frame.height == 0)
            return 0;
        const QImage image(reinterpret_cast<const uchar*>(frame.pixels.get()), frame.width, frame.height,
                           static_cast<qsizetype>(frame.width) * 4, QImage::Format_RGB32);
        if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
            std::fprintf(stderr, "Cannot create file %s\n", argv[2]);
            return 1;
        }
    } catch (const flimbrel::Exception& e) {
        // The program's error report adds the final period; this prints the text without it.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
