// The tick source: ticks on the beat, a late tick served once, batches while ticks are unseen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdint>
#include <thread>

#include "tests/ui/ui_test_support.h"
#include "ui/tick_timer.h"

namespace flimbrel::test {
namespace {

using namespace std::chrono_literals;

TEST(TickTimer, LateTickIsServedOnceAndTheMissedBeatsAreDropped)
{
    int ticks = 0;
    TickTimer timer(1ms, [&] { ++ticks; }, [] { return true; });
    std::this_thread::sleep_for(50ms);  // the window's thread is busy elsewhere
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);
    EXPECT_GE(timer.beatsMissed(), 45);
    // The beat is kept: every beat that passes is either served or counted as missed (never
    // played later in a burst), however busy the machine is.
    const int ticksBefore = ticks;
    const std::int64_t missedBefore = timer.beatsMissed();
    const auto start = std::chrono::steady_clock::now();
    runEventLoop(100);
    const auto beats =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    const std::int64_t served = ticks - ticksBefore;
    EXPECT_GE(served + timer.beatsMissed() - missedBefore, beats - 2);
    EXPECT_LE(served, beats + 1);
    EXPECT_GE(served, 25) << "the timer goes on ticking";
}

TEST(TickTimer, WhileBatchingCatchUpRunsEveryBeatThatPassed)
{
    int ticks = 0;
    TickTimer timer(1ms, [&] { ++ticks; }, [] { return false; });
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
    // The third tick makes ticks visible again (playback started).
    TickTimer timer(1ms, [&] { ++ticks; }, [&] { return ticks >= 3; });
    std::this_thread::sleep_for(60ms);
    timer.catchUp();
    EXPECT_EQ(ticks, 3);
    EXPECT_GE(timer.beatsMissed(), 50);
}

// After a command the timer asks again: started playback is ticked per beat at once (a late
// tick runs once), stopped playback is counted in batches (every beat that passed runs).
TEST(TickTimer, CommandSeesAnUpToDateCountAndSwitchesTheTimerAtOnce)
{
    int ticks = 0;
    bool seen = false;
    TickTimer timer(1ms, [&] { ++ticks; }, [&] { return seen; });
    std::this_thread::sleep_for(30ms);
    int ticksBeforeCommand = 0;
    timer.runBetweenTicks([&] {
        ticksBeforeCommand = ticks;
        seen = true;
    });
    EXPECT_GE(ticksBeforeCommand, 29);

    int before = ticks;
    std::this_thread::sleep_for(50ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks - before, 1) << "per beat, a late tick runs once";

    timer.runBetweenTicks([&] { seen = false; });
    before = ticks;
    std::this_thread::sleep_for(50ms);
    QCoreApplication::processEvents();
    EXPECT_GE(ticks - before, 45) << "batched, every beat that passed runs";
}

}  // namespace
}  // namespace flimbrel::test
