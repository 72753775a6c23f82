// The tick source: ticks on the beat, a late tick served once, batches while ticks are unseen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <thread>

#include "tests/ui/ui_test_support.h"
#include "ui/tick_timer.h"

namespace flimbrel::test {
namespace {

using namespace std::chrono_literals;

TEST(TickTimer, LateTickIsServedOnceAndTheMissedBeatsAreDropped)
{
    int ticks = 0;
    TickTimer timer(1ms, [&] { ++ticks; });
    std::this_thread::sleep_for(50ms);  // the window's thread is busy elsewhere
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);
    EXPECT_GE(timer.beatsMissed(), 45);
    // The beat is kept: the next tick comes on the next millisecond, not 1 ms after serving.
    runEventLoop(100);
    EXPECT_GE(ticks, 50);
}

TEST(TickTimer, WhileBatchingCatchUpRunsEveryBeatThatPassed)
{
    int ticks = 0;
    TickTimer timer(1ms, [&] { ++ticks; });
    timer.setBatching(true);
    const int before = ticks;
    std::this_thread::sleep_for(100ms);
    timer.catchUp();
    EXPECT_GE(ticks - before, 99);
    EXPECT_EQ(timer.beatsMissed(), 0);
    const int caughtUp = ticks;
    timer.catchUp();
    EXPECT_LE(ticks - caughtUp, 2) << "a second catch-up right away owes next to nothing";
}

TEST(TickTimer, TickThatEndsBatchingStopsTheCatchUpWithoutABurst)
{
    int ticks = 0;
    TickTimer* self = nullptr;
    TickTimer timer(1ms, [&] {
        // The third tick makes ticks visible again (playback started).
        if (++ticks == 3)
            self->setBatching(false);
    });
    self = &timer;
    timer.setBatching(true);
    std::this_thread::sleep_for(60ms);
    timer.catchUp();
    EXPECT_EQ(ticks, 3);
    EXPECT_GE(timer.beatsMissed(), 50);
}

}  // namespace
}  // namespace flimbrel::test
