// The beat timer on the real clock: the beat's rules are checked on a hand-driven clock with
// the core's tests; this checks that the kernel's timer drives them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "tests/ui/ui_test_support.h"
#include "ui/playback/beat_timer.h"

namespace flimbrel::test {
namespace {

using namespace std::chrono_literals;

// Every beat that passed was served or counted as missed, whether the timer woke per beat or
// per batch; served ticks arrive while the event loop runs, without being asked.
TEST(BeatTimer, RealBeatsDriveTheTickStepsPerBeatAndPerBatch)
{
    std::int64_t ticks = 0;
    bool seen = true;
    const auto start = realNow();
    BeatTimer timer(1ms, [&] { ++ticks; }, [&] { return seen; });
    const auto beatsSince = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(realNow() - start).count();
    };

    runEventLoop(60);
    EXPECT_GE(ticks, 20) << "the loop was woken on the beat";
    timer.catchUp();
    EXPECT_NEAR(static_cast<double>(ticks + timer.beatsMissed()), static_cast<double>(beatsSince()), 1.0);

    seen = false;
    timer.followTicksSeen();
    const std::int64_t before = ticks;
    runEventLoop(60);
    EXPECT_GE(ticks - before, 25) << "a batch was served while the loop ran";
    timer.catchUp();
    EXPECT_NEAR(static_cast<double>(ticks + timer.beatsMissed()), static_cast<double>(beatsSince()), 1.0);
}

}  // namespace
}  // namespace flimbrel::test
