// The slots in which new pictures go to the screen, on a clock the test moves by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/refresh_slots.h"

namespace flimbrel {
namespace {

using std::chrono::microseconds;

constexpr microseconds kRefresh{16'000};

struct Step {
    microseconds at;        // when a picture is ready
    microseconds expected;  // when it may go to the screen
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// Each picture goes at its slot and uses it; times count from an arbitrary start.
const Case kCases[] = {
    {"the first picture goes at once, and the grid starts a quarter of a refresh short",
     {{microseconds{0}, microseconds{0}}, {microseconds{1'000}, microseconds{12'000}}}},
    {"pictures slower than the screen all go at once, though each comes a little early or late",
     {{microseconds{0}, microseconds{0}},
      {microseconds{17'000}, microseconds{17'000}},
      {microseconds{33'000}, microseconds{33'000}},
      {microseconds{51'500}, microseconds{51'500}},
      {microseconds{67'000}, microseconds{67'000}}}},
    {"pictures faster than the screen keep to one a refresh, on a grid that does not drift",
     {{microseconds{0}, microseconds{0}},
      {microseconds{2'000}, microseconds{12'000}},
      {microseconds{17'000}, microseconds{28'000}},
      {microseconds{33'000}, microseconds{44'000}},
      {microseconds{48'500}, microseconds{60'000}}}},
    {"a picture a little late keeps the grid for the next one",
     {{microseconds{0}, microseconds{0}},
      {microseconds{2'000}, microseconds{12'000}},
      {microseconds{30'000}, microseconds{30'000}},
      {microseconds{31'000}, microseconds{44'000}}}},
    {"after a pause the grid starts again",
     {{microseconds{0}, microseconds{0}},
      {microseconds{500'000}, microseconds{500'000}},
      {microseconds{510'000}, microseconds{512'000}}}},
};

TEST(RefreshSlots, EachPictureGoesAtItsSlot)
{
    for (const Case& test : kCases) {
        RefreshSlots slots(kRefresh);
        const TimePoint start = TimePoint{} + std::chrono::hours(1);
        for (const Step& step : test.steps) {
            const TimePoint slot = slots.earliest(start + step.at);
            EXPECT_EQ(std::chrono::duration_cast<microseconds>(slot - start).count(), step.expected.count())
                << test.name << ", picture ready at " << step.at.count() << " us";
            slots.used(slot);
        }
    }
}

TEST(RefreshSlots, WithNoRefreshRateKnownEveryPictureGoesAtOnce)
{
    RefreshSlots slots;
    const TimePoint start = TimePoint{} + std::chrono::hours(1);
    for (int i = 0; i < 5; ++i) {
        const TimePoint now = start + microseconds{i * 100};
        EXPECT_EQ(slots.earliest(now), now);
        slots.used(now);
    }
}

}  // namespace
}  // namespace flimbrel
