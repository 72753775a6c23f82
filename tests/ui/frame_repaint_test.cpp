// Image1 repaints at most once per screen refresh, and what reaches the screen is always the
// newest frame. Checked in what the platform shows (the window's backing store), not in a
// fresh rendering of the widget.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QScreen>
#include <QSlider>
#include <cmath>

#include "tests/ui/ui_test_support.h"
#include "ui/window/frame_display.h"

namespace flimbrel::test {
namespace {

constexpr QRgb kColours[] = {0xffd02020, 0xff20c040, 0xff3040e0, 0xffe0c020};

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

QImage filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Long enough for a paint put off to the next refresh to have happened.
void letARefreshPass(const QWidget& widget)
{
    const qreal rate = widget.screen()->refreshRate();
    runEventLoop(rate >= 1 ? static_cast<int>(std::ceil(3000 / rate)) : 20);
}

class Screen {
public:
    explicit Screen(TForm1& form) : form_(form) {}
    QRgb atImage(QPoint point) const
    {
        const auto* image = form_.findChild<FrameDisplay*>("Image1");
        const QPoint inWindow = image->mapTo(&form_, point);
        return form_.screen()->grabWindow(form_.winId()).toImage().pixel(inWindow);
    }

private:
    TForm1& form_;
};

TEST(FrameRepaint, ScreenShowsTheLastFrameShownAfterTheLastDueTick)
{
    WindowFixture window;
    std::vector<std::string> frames;
    for (const QRgb colour : kColours)
        frames.push_back(window.writeFrame("frame" + std::to_string(frames.size()) + ".bmp", 40, 30, colour));
    window.form().loadSelection(frames);
    window.control<QCheckBox>("RadioButton1")->setChecked(true);
    const Screen screen(window.form());
    // Due ticks in bursts between event-loop passes, and one right after a paint: each
    // time, once a refresh has passed, the screen shows the frame of the last due tick.
    // Stop keeps the timer's own due ticks out of the waits.
    for (const int burst : {1, 3, 2, 7, 1}) {
        window.command("Button1");
        for (int i = 0; i < burst; ++i)
            window.dueTick();
        window.command("Button2");
        letARefreshPass(window.form());
        const QRgb last = kColours[window.form().sequencer().FrameIndex()];
        EXPECT_EQ(screen.atImage({20, 15}), last) << "after a burst of " << burst;
    }
}

TEST(FrameRepaint, AFrameOfAnotherSizeResizesTheImageAtOnce)
{
    WindowFixture window;
    auto* image = window.control<FrameDisplay>("Image1");
    const QSize sizes[] = {{64, 48}, {64, 48}, {32, 24}, {120, 10}, {120, 10}, {64, 48}};
    QRgb colour = kColours[0];
    for (const QSize& size : sizes) {
        colour = colour == kColours[0] ? kColours[1] : kColours[0];
        image->setPicture(filled(size, colour));
        EXPECT_EQ(image->geometry(), QRect(QPoint(296, 0), size)) << "before any event was handled";
    }
    letARefreshPass(window.form());
    EXPECT_EQ(Screen(window.form()).atImage({63, 47}), colour);
    EXPECT_EQ(Screen(window.form()).atImage({64, 10}), window.form().palette().color(QPalette::Window).rgb());
}

// Due frames far faster than the screen (one every 2 ms): Image1 is painted no more often than
// the screen refreshes, and it is painted (the newest frame goes on every refresh).
TEST(FrameRepaint, FramesFasterThanTheScreenAreShownOncePerRefresh)
{
    WindowFixture window;
    auto* image = window.control<FrameDisplay>("Image1");
    std::vector<std::string> frames;
    for (const QRgb colour : kColours)
        frames.push_back(window.writeFrame("frame" + std::to_string(frames.size()) + ".bmp", 50, 50, colour));
    window.form().loadSelection(frames);
    window.control<QCheckBox>("RadioButton1")->setChecked(true);
    window.control<QSlider>("TrackBar1")->setValue(2);
    const qreal rate = image->screen()->refreshRate();
    ASSERT_GE(rate, 1) << "the headless platform tells a refresh rate";
    window.command("Button1");
    letARefreshPass(window.form());
    const PaintCounter counter(image);
    QElapsedTimer clock;
    clock.start();
    runEventLoop(300);
    const double refreshes = static_cast<double>(clock.elapsed()) * rate / 1000;
    window.command("Button2");
    EXPECT_LE(counter.paints, refreshes + 2);
    EXPECT_GE(counter.paints, refreshes / 4) << "the screen kept missing the newest frame";
}

}  // namespace
}  // namespace flimbrel::test
