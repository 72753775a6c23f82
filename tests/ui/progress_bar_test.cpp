// The progress bar over an empty range (a list of one frame): full and still, never Qt's busy
// animation, which would repaint it for as long as the program runs.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractAnimation>
#include <QImage>
#include <QTest>

#include "tests/ui/ui_test_support.h"
#include "ui/window/progress_bar.h"

namespace flimbrel::test {
namespace {

// The style runs its animations as children of the widget they repaint.
bool animating(QWidget* widget)
{
    const auto animations = widget->findChildren<QAbstractAnimation*>();
    return std::any_of(animations.begin(), animations.end(),
                       [](QAbstractAnimation* a) { return a->state() == QAbstractAnimation::Running; });
}

QImage look(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(ProgressBar, AOneFramePassLeavesTheBarFullAndStill)
{
    WindowFixture window;
    auto* bar = window.control<ProgressBar>("ProgressBar1");
    window.form().loadSelection({window.writeFrame("only.bmp", 8, 8, 0x00ff00)});
    window.command("Button1");
    window.dueTick();
    EXPECT_FALSE(window.form().sequencer().Playing());
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);

    // What a bar of a longer list shows at its end.
    ProgressBar full;
    full.resize(bar->size());
    full.setMax(1);
    full.setPosition(1);

    const QImage first = look(bar);
    runEventLoop(250);
    EXPECT_EQ(look(bar), first) << "the bar moves on its own";
    EXPECT_EQ(first, look(&full)) << "the bar is not drawn full";
    EXPECT_FALSE(animating(bar));

    window.command("ResetProgram1");
    runEventLoop(250);
    EXPECT_EQ(look(bar), first) << "after Reset Program, position 0 of 0..0 is still full";
    EXPECT_FALSE(animating(bar));
}

TEST(ProgressBar, ARangeOfOneValueStillDrawsOrdinaryProgress)
{
    // Only the empty range is drawn specially: 0..2 at 1 is half full, not full.
    ProgressBar bar;
    bar.resize(209, 25);
    bar.setMax(2);
    bar.setPosition(1);
    ProgressBar full;
    full.resize(bar.size());
    full.setMax(2);
    full.setPosition(2);
    EXPECT_NE(look(&bar), look(&full));
}

}  // namespace
}  // namespace flimbrel::test
