// The beat on a hand-driven clock: what is owed at each wake-up, and when to wake next.
#include "core/beat.h"

#include <gtest/gtest.h>

namespace flimbrel {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

struct Step {
    int atUs;        // when the timer wakes, in µs after the start
    bool ticksSeen;  // whether ticks have a visible effect then
    int owed;        // tick steps to run
    int missed;      // beats dropped so far
    int nextWakeUs;  // when it is to wake next
};

// 1 ms beats. Each row is one wake-up, in order.
const Step kSteps[] = {
    {0, true, 0, 0, 1'000},          // beat 1 has not come yet
    {999, true, 0, 0, 1'000},        // a timer a hair early owes nothing
    {1'000, true, 1, 0, 2'000},      // on the beat
    {1'700, true, 0, 0, 2'000},      // a spurious wake-up between beats
    {2'400, true, 1, 0, 3'000},      // late within the beat: still one tick, the beat kept
    {7'100, true, 5, 0, 8'000},      // five beats late: all five served at once
    {7'200, false, 0, 0, 32'000},    // ticks no longer seen: wake when a batch has passed
    {32'000, false, 25, 0, 57'000},  // the batch, every beat of it
    {40'500, true, 8, 0, 41'000},    // a command catches up mid-batch, then beats again
    // Stalled for more than a second: a second of beats is served, the rest dropped.
    {2'040'000, true, 1'000, 1'000, 2'041'000},
    {2'041'000, true, 1, 1'000, 2'042'000},
};

TEST(Beat, EveryBeatIsServedOnceOnItsOwnScheduleAndAStallDropsOnlyWhatIsOverASecond)
{
    const TimePoint start{};
    Beat beat(milliseconds(1), start);
    for (const Step& step : kSteps) {
        const TimePoint now = start + microseconds(step.atUs);
        EXPECT_EQ(beat.takeOwed(now), step.owed) << "at " << step.atUs << " µs";
        EXPECT_EQ(beat.missed(), step.missed) << "at " << step.atUs << " µs";
        EXPECT_EQ(beat.nextWake(step.ticksSeen), start + microseconds(step.nextWakeUs))
            << "at " << step.atUs << " µs";
    }
}

// Served and dropped beats together always account for every beat that passed.
TEST(Beat, ServedAndMissedAddUpToTheBeatsThatPassed)
{
    const TimePoint start = TimePoint{} + std::chrono::hours(5);  // any origin
    Beat beat(microseconds(1'000), start);
    std::int64_t served = 0;
    int at = 0;
    for (int gap : {3, 1'700, 1, 40, 2'500, 999, 0, 7}) {
        at += gap;
        served += beat.takeOwed(start + milliseconds(at));
    }
    EXPECT_EQ(served + beat.missed(), at);
}

}  // namespace
}  // namespace flimbrel
