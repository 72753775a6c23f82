// What the screen shows of the due frames: each read as the disk has it on its due tick, the
// last of a pass included, and never a picture at another frame's size.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QEvent>
#include <QSlider>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/sequencer.h"
#include "engine/frame_pipeline.h"
#include "tests/ui/ui_test_support.h"
#include "ui/window/frame_display.h"

namespace flimbrel::test {
namespace {

constexpr QRgb kRed = 0xffd02020;
constexpr QRgb kGreen = 0xff20c040;
constexpr QRgb kBlue = 0xff3040e0;
constexpr QRgb kYellow = 0xffe0c020;

void playAt(WindowFixture& window, int speed, bool loop)
{
    window.control<QSlider>("TrackBar1")->setValue(speed);
    window.control<QCheckBox>("RadioButton1")->setChecked(loop);
    window.command("Button1");
}

// A list of one with Loop off: the first due tick ends playback and shows its only frame.
// Ticked at once after Play, as a fast timer does, before any reader had the time to open the
// file: the frame still reaches Image1, and a missing one is still reported, every time.
TEST(DueFrames, TheLastFrameOfAPassIsShownOrReportedEveryTime)
{
    HandClock time;
    WindowFixture window(time.clock());
    TForm1& form = window.form();
    const auto* image = window.control<FrameDisplay>("Image1");
    const std::string only = window.writeFrame("only.bmp", 12, 9, kGreen);
    const std::string missing = window.pathOf("missing.bmp");
    for (int run = 0; run < 100; ++run) {
        window.command("ResetProgram1");
        form.loadSelection({only});
        playAt(window, 2, false);
        tickUntilDue(form.sequencer(), [&] { form.runTick(); });
        window.settle();
        ASSERT_FALSE(image->picture().isNull()) << "run " << run << ": nothing on screen";
        ASSERT_EQ(image->picture().pixel(0, 0), kGreen) << "run " << run;
        ASSERT_FALSE(form.sequencer().Playing());
    }
    for (int run = 0; run < 100; ++run) {
        form.loadSelection({missing});
        playAt(window, 2, false);
        tickUntilDue(form.sequencer(), [&] { form.runTick(); });
        window.settle();
        ASSERT_EQ(closeErrorReport().toStdString(), "Cannot open file " + missing + ".") << "run " << run;
        EXPECT_TRUE(image->picture().isNull()) << "run " << run << ": the end of the pass clears the image";
        form.runTick();  // the report's closing is noted, then the user's second passes
        time.advance(std::chrono::seconds(1));
    }
}

// People re-render frames while the animation plays: a frame is read as the disk has it when
// its turn comes, not when Play was pressed.
TEST(DueFrames, EachFrameIsReadAsTheDiskHasItOnItsDueTick)
{
    HandClock time;
    WindowFixture window(time.clock());
    const auto* image = window.control<FrameDisplay>("Image1");
    const std::string a = window.writeFrame("a.bmp", 10, 10, kRed);
    const std::string b = window.writeFrame("b.bmp", 10, 10, kGreen);
    const std::string c = window.writeFrame("c.bmp", 10, 10, kBlue);
    const std::string late = window.pathOf("late.bmp");  // not there yet at Play
    const std::string redone = window.writeFrame("redone.bmp", 10, 10, kRed);
    const std::string doomed = window.writeFrame("doomed.bmp", 10, 10, kBlue);
    window.form().loadSelection({a, b, c, late, redone, doomed});
    playAt(window, 20, false);

    window.dueTick();  // b
    EXPECT_EQ(image->picture().pixel(0, 0), kGreen);
    window.writeFrame("late.bmp", 14, 6, kYellow);
    window.writeFrame("redone.bmp", 10, 10, kGreen);
    window.dueTick();  // c
    window.dueTick();  // late: written two due ticks before its turn
    EXPECT_EQ(closeErrorReport(), "");
    EXPECT_EQ(image->picture().size(), QSize(14, 6));
    EXPECT_EQ(image->picture().pixel(0, 0), kYellow);
    std::filesystem::remove(doomed);
    window.dueTick();  // redone: rewritten three due ticks before its turn
    EXPECT_EQ(image->picture().pixel(0, 0), kGreen);
    window.dueTick();  // doomed: deleted two due ticks before its turn
    EXPECT_EQ(closeErrorReport().toStdString(), "Cannot open file " + doomed + ".");
}

// Watches every paint of Image1: the picture it paints must be drawn at its own size, and be
// the frame of that size (each size has a colour of its own).
class PaintWatch : public QObject {
public:
    PaintWatch(FrameDisplay& image, std::vector<std::pair<QSize, QRgb>> frames)
        : image_(image), frames_(std::move(frames))
    {
        image_.installEventFilter(this);
    }
    int paints = 0;
    int wrong = 0;
    std::string firstWrong;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &image_ && event->type() == QEvent::Paint && !image_.picture().isNull())
            check();
        return false;
    }

private:
    void check()
    {
        ++paints;
        const QImage& picture = image_.picture();
        const bool sized = image_.size() == image_.logicalSize(picture.size());
        bool known = false;
        for (const auto& [size, colour] : frames_)
            known = known || (size == picture.size() && picture.pixel(0, 0) == colour &&
                              picture.pixel(size.width() - 1, size.height() - 1) == colour);
        if (sized && known)
            return;
        if (wrong++ == 0)
            firstWrong = "a " + std::to_string(picture.width()) + "x" + std::to_string(picture.height()) +
                         " picture painted in a " + std::to_string(image_.width()) + "x" +
                         std::to_string(image_.height()) + " control";
    }

    FrameDisplay& image_;
    std::vector<std::pair<QSize, QRgb>> frames_;
};

// Frames of six sizes loop on the real timer at slow and fast speeds; no paint may show a
// picture at another frame's size, or at a size without its pixels.
TEST(DueFrames, NoPaintShowsAPictureAtAnotherFramesSize)
{
    WindowFixture window;
    const std::vector<std::pair<QSize, QRgb>> frames = {
        {{40, 30}, kRed},    {{96, 72}, kGreen},     {{64, 48}, kBlue},
        {{80, 40}, kYellow}, {{48, 96}, 0xff808080}, {{72, 56}, 0xff20d0d0},
    };
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < frames.size(); ++i)
        paths.push_back(window.writeFrame("f" + std::to_string(i) + ".bmp", frames[i].first.width(),
                                          frames[i].first.height(), frames[i].second));
    window.form().loadSelection(paths);
    PaintWatch watch(*window.control<FrameDisplay>("Image1"), frames);
    for (const int speed : {2, 4, 12, 20}) {
        playAt(window, speed, true);
        runEventLoop(400);
        window.command("Button2");
        window.settle();
        EXPECT_EQ(watch.wrong, 0) << "speed " << speed << ": " << watch.firstWrong;
    }
    EXPECT_GT(watch.paints, 20);
}

// The frame loader's state has no lock: a frame shown from a reader's thread would race on it
// unseen, so it ends the program, saying where.
TEST(DueFramesDeathTest, AFrameShownOffTheWindowsThreadEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WindowFixture window;
    EXPECT_DEATH(std::thread([&] { window.form().pipeline().show("a.bmp"); }).join(),
                 "FramePipeline::show called off its owner's thread");
}

}  // namespace
}  // namespace flimbrel::test
