// Frames on screen, checked in the window's own pixels.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <filesystem>
#include <limits>
#include <optional>

#include "engine/frame_pipeline.h"
#include "tests/bmp/bmp_test_support.h"
#include "tests/bmp/bmp_variants.h"
#include "tests/ui/ui_test_support.h"
#include "ui/frames/frame_image.h"
#include "ui/window/frame_display.h"

namespace flimbrel::test {
namespace {

constexpr QRgb kRed = 0xffd02020;
constexpr QRgb kGreen = 0xff20c040;
constexpr QRgb kBlue = 0xff3040e0;

QRgb background(TForm1& form) { return form.palette().color(QPalette::Window).rgb(); }

TEST(FrameDisplay, FrameTakesItsSizeAtTheImageCornerAndAShorterOneUncoversTheBackground)
{
    WindowFixture window;
    const std::string first = window.writeFrame("first.bmp", 8, 8, kBlue);
    const std::string big = window.writeFrame("big.bmp", 640, 480, kRed);
    const std::string small = window.writeFrame("small.bmp", 320, 240, kGreen);
    window.form().loadSelection({first, big, small});
    window.command("Button1");
    auto* image = window.control<FrameDisplay>("Image1");

    window.dueTick();
    EXPECT_EQ(image->geometry(), QRect(296, 0, 640, 480));
    EXPECT_EQ(window.pixelAtImage({0, 0}), kRed);
    EXPECT_EQ(window.pixelAtImage({639, 479}), kRed);

    window.dueTick();
    EXPECT_EQ(image->geometry(), QRect(296, 0, 320, 240));
    EXPECT_EQ(window.pixelAtImage({319, 239}), kGreen);
    EXPECT_EQ(window.pixelAtImage({400, 300}), background(window.form()));
    EXPECT_EQ(window.pixelAtImage({100, 300}), background(window.form()));
}

std::vector<std::uint32_t> pixelsOf(const QImage& picture)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            pixels.push_back(picture.pixel(x, y));
    return pixels;
}

// Every kind of file reaches Image1 pixel for pixel, as worked out apart from the decoder (the
// alpha byte aside, which Image1 never shows).
TEST(FrameDisplay, EveryVariantReachesImage1PixelForPixel)
{
    WindowFixture window;
    const auto* image = window.control<FrameDisplay>("Image1");
    constexpr int width = 37;
    constexpr int height = 23;
    for (const bmp::test::Variant& variant : bmp::test::allVariants(width, height)) {
        const std::vector<std::uint32_t> values =
            bmp::test::sampleValues(width, height, variant.valueLimit, 7);
        const std::vector<std::uint8_t> bytes = bmp::writeBmp(variant.layout, values);
        window.form().loadSelection(
            {window.writeFile(variant.name + ".bmp", std::string(bytes.begin(), bytes.end()))});
        window.command("Button1");
        window.dueTick();  // a list of one: its only frame, which also ends playback
        std::vector<std::uint32_t> want = bmp::test::expectedPixels(variant.layout, values);
        for (std::uint32_t& pixel : want)
            pixel |= 0xff000000u;
        ASSERT_EQ(image->picture().size(), QSize(width, height)) << variant.name;
        EXPECT_EQ(bmp::test::firstDifference(pixelsOf(image->picture()), want, width), "") << variant.name;
    }
}

// A window that is hidden converts nothing, however many frames fall due; shown again, it
// converts the newest one, once.
TEST(FrameDisplay, HiddenWindowConvertsNothingAndShowsTheNewestWhenBack)
{
    WindowFixture window;
    TForm1& form = window.form();
    form.loadSelection({window.writeFrame("a.bmp", 20, 10, kRed), window.writeFrame("b.bmp", 20, 10, kGreen),
                        window.writeFrame("c.bmp", 20, 10, kBlue)});
    window.control<QCheckBox>("RadioButton1")->setChecked(true);
    window.command("Button1");
    form.hide();
    const std::int64_t before = form.pipeline().conversions();
    for (int due = 0; due < 5; ++due)  // b, c, a, b, c
        window.runDueTick();
    EXPECT_EQ(form.pipeline().conversions(), before);
    form.show();
    window.settle();
    EXPECT_EQ(form.pipeline().conversions(), before + 1);
    EXPECT_EQ(window.control<FrameDisplay>("Image1")->picture().pixel(0, 0), kBlue);
}

// A file cut short after its due tick, before its rows were read: the rows it lost show as
// zero (black), the rest as they were, and nothing fails.
TEST(FrameDisplay, FileCutShortBeforeItsRowsAreReadShowsZeroWhereItLostThem)
{
    WindowFixture window;
    TForm1& form = window.form();
    const std::string victim = window.writeFrame("victim.bmp", 10, 8, kRed);
    form.loadSelection({window.writeFrame("first.bmp", 10, 8, kBlue), victim});
    window.command("Button1");
    form.hide();
    window.runDueTick();
    // 54 bytes of headers, then rows of 32 bytes from the bottom one up: three are left.
    std::filesystem::resize_file(victim, 54 + 3 * 32);
    form.show();
    window.settle();
    const QImage shown = window.control<FrameDisplay>("Image1")->picture();
    ASSERT_EQ(shown.size(), QSize(10, 8));
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(shown.pixel(4, y), y >= 5 ? kRed : 0xff000000u) << "row " << y;
    EXPECT_EQ(closeErrorReport(), "");
}

TEST(FrameDisplay, PlaybackOfThreeFramesShowsBThenCThenAWithTheBarOneBehind)
{
    WindowFixture window;
    const std::string a = window.writeFrame("a.bmp", 30, 20, kRed);
    const std::string b = window.writeFrame("b.bmp", 30, 20, kGreen);
    const std::string c = window.writeFrame("c.bmp", 30, 20, kBlue);
    window.form().loadSelection({a, b, c});
    window.command("Button1");
    auto* bar = window.control<QProgressBar>("ProgressBar1");
    EXPECT_EQ(bar->maximum(), 2);

    struct Step {
        QRgb shown;
        int progress;
        bool stillPlaying;
    };
    const Step steps[] = {{kGreen, 0, true}, {kBlue, 1, true}, {kRed, 2, false}};
    for (const Step& step : steps) {
        window.dueTick();
        EXPECT_EQ(window.pixelAtImage({15, 10}), step.shown) << "progress " << step.progress;
        EXPECT_EQ(bar->value(), step.progress);
        EXPECT_EQ(window.form().sequencer().Playing(), step.stillPlaying);
    }
    EXPECT_EQ(closeErrorReport(), "");
}

TEST(FrameDisplay, ZeroByteFileShowsBlankWithoutErrorAndKeepsTheSize)
{
    WindowFixture window;
    const std::string empty = window.writeFile("empty.bmp", "");
    const std::string red = window.writeFrame("red.bmp", 50, 40, kRed);
    window.form().loadSelection({empty, red, empty});
    window.command("Button1");
    window.dueTick();
    ASSERT_EQ(window.pixelAtImage({10, 10}), kRed);
    window.dueTick();
    EXPECT_EQ(closeErrorReport(), "");
    EXPECT_EQ(window.control<FrameDisplay>("Image1")->size(), QSize(50, 40));
    EXPECT_EQ(window.pixelAtImage({10, 10}), background(window.form()));
}

TEST(FrameDisplay, FileThatIsNotABitmapIsReportedAndThePreviousFrameStays)
{
    WindowFixture window;
    const std::string red = window.writeFrame("red.bmp", 50, 40, kRed);
    const std::string text = window.writeFile("notes.bmp", "these are not the pixels you want");
    window.form().loadSelection({text, red, text});
    window.command("Button1");
    window.dueTick();
    window.dueTick();
    EXPECT_EQ(closeErrorReport(), "Bitmap image is not valid.");
    EXPECT_EQ(window.pixelAtImage({10, 10}), kRed);
    EXPECT_TRUE(window.form().sequencer().Playing());
}

// A 24-bit header claiming width x height pixels, with no pixel data (missing rows are
// zero-filled, so the file is valid).
std::string headerOnlyBmp(std::int32_t width, std::int32_t height)
{
    std::string bytes(54, '\0');
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xffu);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, 54);   // file size
    put32(10, 54);  // offset of the pixels
    put32(14, 40);  // info header size
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;   // planes
    bytes[28] = 24;  // bits per pixel
    return bytes;
}

// What the user reads for frames that cannot be shown; never a silent blank.
TEST(FrameDisplay, FramesThatCannotBeShownAreReportedInTheUsersWords)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* shown;
    };
    const Case cases[] = {
        {"not a bitmap", "these are not the pixels you want", "Bitmap image is not valid."},
        {"five bytes", "BM\x01\x02\x03", "Stream read error."},
        // Within the decoder's pixel cap, but QImage refuses rows of 2^26 pixels.
        {"too wide for the display", headerOnlyBmp(1 << 26, 1), "Bitmap image is not valid."},
    };
    for (const Case& c : cases) {
        WindowFixture window;
        const std::string red = window.writeFrame("red.bmp", 5, 5, kRed);
        window.form().loadSelection({red, red, window.writeFile("frame.bmp", c.bytes)});
        window.command("Button1");
        window.dueTick();
        window.dueTick();
        EXPECT_EQ(closeErrorReport().toStdString(), c.shown) << c.what;
        EXPECT_EQ(window.pixelAtImage({2, 2}), kRed) << c.what << ": the previous frame stays";
    }
}

TEST(FrameDisplay, MissingFileIsReportedWithItsPath)
{
    WindowFixture window;
    const std::string missing = window.pathOf("gone.bmp");
    window.form().loadSelection({missing, missing});
    window.command("Button1");
    window.dueTick();
    EXPECT_EQ(closeErrorReport().toStdString(), "Cannot open file " + missing + ".");
}

TEST(FrameDisplay, WideFrameIsClippedAtTheWindowEdgeWithoutScrollBars)
{
    WindowFixture window;
    const std::string wide = window.writeFrame("wide.bmp", 1500, 60, kGreen);
    window.form().loadSelection({wide, wide});
    window.command("Button1");
    window.dueTick();
    EXPECT_EQ(window.control<FrameDisplay>("Image1")->width(), 1500);
    auto* area = window.control<QScrollArea>("ClientArea");
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_EQ(window.pixelAtImage({600, 30}), kGreen);
}

TEST(FrameDisplay, ShowsTheDecodersPixelsWithoutACopy)
{
    FrameDisplay image;
    bmp::Frame frame;
    frame.width = 4;
    frame.height = 3;
    frame.pixels = bmp::newPixels(12);
    frame.pixels[5] = 0xff112233;
    const std::uint32_t* decoded = frame.pixels.get();
    std::optional<QImage> picture = toImage(std::move(frame));
    ASSERT_TRUE(picture.has_value());
    image.setPicture(std::move(*picture));
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(image.picture().constBits()), decoded);
    EXPECT_EQ(image.picture().pixel(1, 1), 0xff112233u);
    EXPECT_EQ(image.size(), QSize(4, 3));

    image.clear();
    EXPECT_TRUE(image.picture().isNull());
    EXPECT_EQ(image.size(), QSize(4, 3));
}

// QImage refuses a row of 2^26 or more pixels; the pixels are then freed once, by the
// hand-over (the sanitizer build sees a leak or a double free), and the caller is told.
TEST(FrameDisplay, HandOverTellsAnEmptyFrameFromARefusedOne)
{
    struct Case {
        int width;
        int height;
        bool withPixels;
        bool refused;
        bool nullImage;
    } cases[] = {
        {0, 0, false, false, true},
        {3, 0, true, false, true},
        {2, 2, true, false, false},
        {1 << 26, 1, true, true, true},
        {std::numeric_limits<int>::max(), 1, true, true, true},
    };
    for (const Case& c : cases) {
        bmp::Frame frame;
        frame.width = c.width;
        frame.height = c.height;
        // Only the first pixels exist: nothing reads past them when the size is refused.
        if (c.withPixels)
            frame.pixels = bmp::newPixels(4);
        const std::optional<QImage> picture = toImage(std::move(frame));
        EXPECT_EQ(!picture.has_value(), c.refused) << c.width << " x " << c.height;
        if (picture) {
            EXPECT_EQ(picture->isNull(), c.nullImage) << c.width << " x " << c.height;
        }
    }
}

}  // namespace
}  // namespace flimbrel::test
