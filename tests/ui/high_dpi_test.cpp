// The window on a high-density desktop (run at Qt's scale factor 2): controls and fonts
// scale with it, but a frame's pixels land 1:1 on the device's pixels.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <cmath>
#include <vector>

#include "tests/ui/ui_test_support.h"
#include "tools/bmp_writer/bmp_writer.h"
#include "ui/window/frame_display.h"

namespace flimbrel::test {
namespace {

// Every pixel differs from its neighbours, so any scaling or shift shows.
QRgb patternAt(int x, int y) { return qRgb(x * 3, y * 3, (x + y) % 2 != 0 ? 255 : 0); }

// Saves patternAt as a BMP through the window fixture and returns the path for loadSelection.
// Values go in row by row from y = 0, with the alpha byte that qRgb sets masked off.
std::string writePattern(WindowFixture& window, const std::string& name, int width, int height)
{
    bmp::BmpLayout layout;
    layout.width = width;
    layout.height = height;
    std::vector<std::uint32_t> values;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            values.push_back(patternAt(x, y) & 0xffffffu);
    const std::vector<std::uint8_t> bytes = bmp::writeBmp(layout, values);
    return window.writeFile(name, std::string(bytes.begin(), bytes.end()));
}

TEST(HighDpi, FramePixelsCoverAsManyDevicePixelsAndTheImageKeepsItsCorner)
{
    WindowFixture window;
    const qreal ratio = window.form().devicePixelRatioF();
    // The logical sizes and the doubled grabs below hold only at ratio 2, so any other ratio ends
    // the test here.
    ASSERT_EQ(ratio, 2.0) << "run with QT_SCALE_FACTOR=2";
    struct Case {
        int width, height;
        QSize logical;  // an odd pixel count needs one logical unit more
    };
    // 65 pixels at ratio 2 are 32.5 logical units, rounded up to 33; 33 pixels become 17. Up to
    // coordinate 85 the pattern's x * 3 and y * 3 fit in a byte.
    const Case cases[] = {{64, 64, {32, 32}}, {65, 33, {33, 17}}};
    auto* image = window.control<FrameDisplay>("Image1");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const std::string path = writePattern(window, "pattern.bmp", c.width, c.height);
        // Both entries are the same file, so whichever frame is due shows the same pattern.
        window.form().loadSelection({path, path});
        window.command("Button1");
        window.dueTick();
        window.command("Button2");
        EXPECT_EQ(image->geometry(), QRect(QPoint(296, 0), c.logical));

        const QImage shot = window.form().grab().toImage();
        // mapTo answers in logical units while the grab is in device pixels, so a logical x of 296
        // is column 592.
        const QPoint corner = image->mapTo(&window.form(), QPoint(0, 0)) * ratio;
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                wrong += shot.pixel(corner + QPoint(x, y)) != patternAt(x, y);
        EXPECT_EQ(wrong, 0) << "device pixels that are not the frame's own";
        // At 65 x 33 the widget spans 66 x 34 device pixels, so column 65 and row 33 lie inside it
        // and must still show the background.
        const QRgb background = window.form().palette().color(QPalette::Window).rgb();
        EXPECT_EQ(shot.pixel(corner + QPoint(c.width, 0)), background) << "the frame is drawn wider";
        EXPECT_EQ(shot.pixel(corner + QPoint(0, c.height)), background) << "the frame is drawn taller";
    }
}

TEST(HighDpi, ControlsAndTheirTextScaleWithTheDesktop)
{
    WindowFixture window;
    auto* play = window.control<QPushButton>("Button1");
    EXPECT_EQ(play->geometry(), QRect(80, 392, 75, 25));
    EXPECT_EQ(play->grab().toImage().size(), QSize(150, 50));
    // The font size stays in logical pixels, as the geometry does; only the grabs double.
    EXPECT_EQ(window.form().font().pixelSize(), 11);
    EXPECT_EQ(window.form().grab().toImage().size(), window.form().size() * 2);
}

}  // namespace
}  // namespace flimbrel::test
