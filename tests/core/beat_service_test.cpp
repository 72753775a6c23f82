// The beat's service on a hand-driven clock: which tick steps run at each wake-up or command,
// and how the platform's timer is armed as playback starts and stops.
#include "core/beat_service.h"

#include <gtest/gtest.h>

#include <optional>

namespace flimbrel {
namespace {

using std::chrono::milliseconds;

enum class Event { Woke, Command, PlaybackChanged };

struct Step {
    int atMs;
    bool playing;  // ticks seen from this step on
    Event event;
    int ticksRun;      // tick steps run by this step
    int armedFirstMs;  // the wake-up asked for by this step, -1 for none
    int armedEveryMs;
};

// 1 ms beats; the timer is a repeating one, re-armed only when playback starts or stops.
const Step kSteps[] = {
    {0, false, Event::PlaybackChanged, 0, -1, 0},    // idle, armed at start for a batch
    {25, false, Event::Woke, 25, -1, 0},             // a batch served at once
    {31, false, Event::Command, 6, -1, 0},           // a command sees an up-to-date count
    {31, true, Event::PlaybackChanged, 0, 32, 1},    // Play: every beat from the next one
    {32, true, Event::Command, 0, -1, 0},            // playing, the command comes first
    {32, true, Event::Woke, 1, -1, 0},               // and the owed tick follows at once
    {36, true, Event::Woke, 4, -1, 0},               // a late wake-up serves what it missed
    {36, false, Event::PlaybackChanged, 0, 61, 25},  // Stop: back to batches on the same grid
};

TEST(BeatService, RunsWhatIsOwedAndArmsForEveryBeatOnlyWhilePlaying)
{
    TimePoint now{};
    bool playing = false;
    int ticks = 0;
    std::optional<std::pair<TimePoint, std::chrono::nanoseconds>> armed;
    BeatService service(
        milliseconds(1), [&] { ++ticks; }, [&] { return playing; },
        [&](TimePoint first, std::chrono::nanoseconds every) {
            armed.emplace(first, every);
            return true;
        },
        [&] { return now; });
    ASSERT_TRUE(service.arm());
    EXPECT_EQ(armed->first, TimePoint{} + milliseconds(25));
    EXPECT_EQ(armed->second, milliseconds(25));
    for (const Step& step : kSteps) {
        now = TimePoint{} + milliseconds(step.atMs);
        playing = step.playing;
        armed.reset();
        ticks = 0;
        switch (step.event) {
            case Event::Woke:
                service.catchUp();
                break;
            case Event::Command:
                service.catchUpBeforeCommand();
                break;
            case Event::PlaybackChanged:
                service.followTicksSeen();
                break;
        }
        EXPECT_EQ(ticks, step.ticksRun) << "at " << step.atMs << " ms";
        EXPECT_EQ(service.armedForEveryBeat(), step.playing) << "at " << step.atMs << " ms";
        if (step.armedFirstMs < 0) {
            EXPECT_FALSE(armed) << "at " << step.atMs << " ms";
            continue;
        }
        EXPECT_TRUE(armed) << "at " << step.atMs << " ms";
        if (armed) {
            EXPECT_EQ(armed->first, TimePoint{} + milliseconds(step.armedFirstMs))
                << "at " << step.atMs << " ms";
            EXPECT_EQ(armed->second, milliseconds(step.armedEveryMs)) << "at " << step.atMs << " ms";
        }
    }
}

// A tick step that runs an event loop of its own (a modal box) may wake the timer inside it:
// the beats owed then are not run twice, nor inside the step that is still running.
TEST(BeatService, AWakeUpInsideATickStepRunsNothingMore)
{
    TimePoint now{};
    int ticks = 0;
    BeatService* self = nullptr;
    BeatService service(
        milliseconds(1),
        [&] {
            ++ticks;
            now += milliseconds(3);
            self->catchUp();
        },
        [] { return true; }, [](TimePoint, std::chrono::nanoseconds) { return true; }, [&] { return now; });
    self = &service;
    now += milliseconds(2);
    service.catchUp();
    EXPECT_EQ(ticks, 2);
    service.catchUp();  // the 6 ms that passed inside are owed now
    EXPECT_EQ(ticks, 8);
}

}  // namespace
}  // namespace flimbrel
