// When a failure met while playing is shown: never right after a report closes, once per
// failure until the user acts, and the ones that must wait gathered into one report, in order.
#include "engine/report_scheduler.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace flimbrel {
namespace {

enum class Event { Tick, Command };

struct Step {
    int ms;  // time since the start
    Event event;
    char failing;  // the frame whose tick fails (its text is "no " + frame), or 0
    bool reportOpen;
    const char* shown;  // the frames of the report shown now, first one first, or ""
};

const Step kSteps[] = {
    {0, Event::Tick, 'a', false, "a"},
    {2, Event::Tick, 'a', true, ""},
    {4, Event::Tick, 'b', true, ""},      // gathered
    {500, Event::Tick, 0, false, ""},     // the report closed: the pause begins
    {1400, Event::Tick, 'c', false, ""},  // gathered as well, after b
    {1401, Event::Tick, 'b', false, ""},  // gathered once only
    {1499, Event::Tick, 0, false, ""},
    {1500, Event::Tick, 0, false, "bc"},  // together, in the order they failed
    {1502, Event::Tick, 'd', true, ""},
    {2000, Event::Tick, 0, false, ""},     // that report closed
    {3000, Event::Tick, 'a', false, "d"},  // a was seen already; d's turn has come
    {3100, Event::Tick, 'e', false, ""},   // d closed: the pause again
    {3200, Event::Command, 0, false, ""},  // forgets what was shown and gathered
    {4099, Event::Tick, 'a', false, ""},   // the pause still holds
    {4100, Event::Tick, 'a', false, "a"},  // a failing tick shows what is due, itself included
};

TickFailure failureOf(char frame) { return {std::string("no ") + frame, std::string(1, frame)}; }

std::string framesOf(const std::optional<GatheredFailures>& gathered)
{
    if (!gathered)
        return "";
    std::string frames = gathered->first.frame;
    for (const TickFailure& failure : gathered->more)
        frames += failure.frame;
    return frames;
}

TEST(ReportScheduler, FailuresWaitForTheUsersFirstMoveAndComeTogetherInOrder)
{
    ReportScheduler pacing;
    const TimePoint start{};
    for (const Step& step : kSteps) {
        const auto now = start + std::chrono::milliseconds(step.ms);
        if (step.event == Event::Command) {
            pacing.userActed();
            continue;
        }
        const TickFailure failure = failureOf(step.failing);
        EXPECT_EQ(framesOf(pacing.afterTick(step.failing ? &failure : nullptr, now, step.reportOpen)),
                  step.shown)
            << "at " << step.ms;
    }
}

// The same text from two frames is two failures; past the listing limit they are counted.
TEST(ReportScheduler, AFloodIsListedUpToTheLimitAndCountedBeyond)
{
    ReportScheduler pacing;
    const TimePoint start{};
    const TickFailure first{"Bitmap image is not valid.", "first"};
    ASSERT_TRUE(pacing.afterTick(&first, start, false));
    const std::size_t flood = ReportScheduler::kMostListed + 5;
    for (std::size_t i = 0; i < flood; ++i) {
        const TickFailure next{"Bitmap image is not valid.", std::to_string(i)};
        EXPECT_FALSE(pacing.afterTick(&next, start, true));
    }
    const auto later = start + ReportScheduler::kUserFirst;
    EXPECT_FALSE(pacing.afterTick(nullptr, start, false));  // closed now: the pause begins
    const std::optional<GatheredFailures> gathered = pacing.afterTick(nullptr, later, false);
    ASSERT_TRUE(gathered);
    EXPECT_EQ(gathered->first.frame, "0");
    EXPECT_EQ(gathered->more.size(), ReportScheduler::kMostListed - 1);
    EXPECT_EQ(gathered->more.back().frame, std::to_string(ReportScheduler::kMostListed - 1));
    EXPECT_EQ(gathered->notListed, 5u);
}

}  // namespace
}  // namespace flimbrel
