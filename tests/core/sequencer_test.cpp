#include "core/sequencer.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <utility>

#include "core/texts.h"

namespace flimbrel {
namespace {

// Stands in for the window: records what playback asks of it.
struct FakeControls : PlaybackControls {
    int speedPosition = kDefaultSpeed;
    bool loop = false;
    int progressMax = 100;
    int progressPosition = 0;
    bool deleteEnabled = true;
    std::string shown;              // path on screen, "" when cleared
    std::vector<std::string> log;   // every show ("show X") and clear ("clear")
    std::set<std::string> failing;  // paths whose show fails

    int speed() const override { return speedPosition; }
    void setSpeed(int position) override { speedPosition = position; }
    bool loopChecked() const override { return loop; }
    void setProgressMax(int maximum) override
    {
        if (maximum < 0)  // as the real bar: the maximum may not fall below the minimum 0
            throw propertyOutOfRange("TProgressBar");
        progressMax = maximum;
    }
    void setProgressPosition(int position) override { progressPosition = position; }
    void setDeleteEnabled(bool enabled) override { deleteEnabled = enabled; }
    void showFrame(const std::string& path) override
    {
        log.push_back("show " + path);
        if (failing.count(path))
            throw Exception("Cannot open file " + path);
        shown = path;
    }
    void clearImage() override
    {
        log.push_back("clear");
        shown.clear();
    }
};

FrameList framesNamed(const std::string& letters)
{
    std::vector<std::string> paths;
    for (char c : letters)
        paths.push_back(std::string(1, c));
    FrameList list;
    list.loadSelection(paths);
    return list;
}

struct Player {
    FakeControls controls;
    Sequencer sequencer{controls};
    FrameList frames;

    // Runs `ticks` ticks; returns the TickCount of each due one.
    std::vector<std::int64_t> dueTickNumbers(int ticks)
    {
        std::vector<std::int64_t> due;
        for (int i = 0; i < ticks; ++i) {
            const auto before = controls.log.size();
            sequencer.tick(frames);
            if (controls.log.size() != before)
                due.push_back(sequencer.TickCount());
        }
        return due;
    }

    // Runs ticks until `count` due ticks have passed; returns "shown/progress" per due tick.
    // An error raised by a due tick is collected as "!message" in place of the frame.
    std::vector<std::string> dueTicks(int count)
    {
        std::vector<std::string> seen;
        for (int i = 0; i < count; ++i) {
            std::string error;
            tickUntilDue(sequencer, [&] {
                try {
                    sequencer.tick(frames);
                } catch (const Exception& e) {
                    error = "!" + e.message();
                }
            });
            seen.push_back((error.empty() ? controls.shown : error) + "/" +
                           std::to_string(controls.progressPosition));
        }
        return seen;
    }
};

using Seq = std::vector<std::string>;

TEST(Sequencer, DueTickOrder)
{
    struct Case {
        const char* frames;
        bool loop;
        int dueTicks;
        Seq expected;  // "frame/progress" after each due tick
        bool playingAfter;
    } cases[] = {
        {"A", false, 1, {"A/0"}, false},
        {"A", true, 3, {"A/0", "A/0", "A/0"}, true},
        {"AB", false, 2, {"B/0", "A/1"}, false},
        {"AB", true, 4, {"B/0", "A/1", "B/0", "A/1"}, true},
        {"ABC", false, 3, {"B/0", "C/1", "A/2"}, false},
        {"ABC", true, 7, {"B/0", "C/1", "A/2", "B/0", "C/1", "A/2", "B/0"}, true},
    };
    for (const auto& c : cases) {
        Player p;
        p.frames = framesNamed(c.frames);
        p.controls.loop = c.loop;
        p.sequencer.play(p.frames);
        EXPECT_EQ(p.controls.progressMax, static_cast<int>(std::string(c.frames).size()) - 1);
        EXPECT_EQ(p.dueTicks(c.dueTicks), c.expected) << c.frames << " loop " << c.loop;
        EXPECT_EQ(p.sequencer.Playing(), c.playingAfter) << c.frames << " loop " << c.loop;
        EXPECT_FALSE(p.controls.deleteEnabled) << "only Stop and Reset enable it again";
    }
}

TEST(Sequencer, EndOfPassClearsThenShowsFirstFrameAndTicksOnlyCountAfter)
{
    Player p;
    p.frames = framesNamed("AB");
    p.sequencer.play(p.frames);
    p.dueTicks(2);
    EXPECT_EQ(p.controls.log, (Seq{"show B", "clear", "show A"}));
    EXPECT_EQ(p.sequencer.FrameIndex(), 0);
    const auto ticks = p.sequencer.TickCount();
    for (int i = 0; i < 100; ++i)
        p.sequencer.tick(p.frames);
    EXPECT_EQ(p.sequencer.TickCount(), ticks + 100);
    EXPECT_EQ(p.controls.log.size(), 3u);
}

TEST(Sequencer, DueEverySpeedTicksCountedSinceCreation)
{
    for (int speed : {2, 12, 20}) {
        Player p;
        p.frames = framesNamed("ABC");
        p.controls.loop = true;
        p.controls.speedPosition = speed;
        // Ticks before Play still count, so the first due tick comes 1..speed ticks after it.
        for (int i = 0; i < 5; ++i)
            p.sequencer.tick(p.frames);
        p.sequencer.play(p.frames);
        const auto dueAt = p.dueTickNumbers(3 * speed);
        ASSERT_EQ(dueAt.size(), 3u) << "speed " << speed;
        for (auto t : dueAt)
            EXPECT_EQ(t % speed, 0) << "speed " << speed;
    }
}

TEST(Sequencer, SpeedChangeTakesEffectAtNextMultiple)
{
    Player p;
    p.frames = framesNamed("ABC");
    p.controls.loop = true;
    p.controls.speedPosition = 10;
    p.sequencer.play(p.frames);
    for (int i = 0; i < 10; ++i)
        p.sequencer.tick(p.frames);  // tick 10 is due
    p.controls.speedPosition = 4;
    EXPECT_EQ(p.dueTickNumbers(8), (std::vector<std::int64_t>{12, 16}));
}

TEST(Sequencer, UntickingLoopMidPassEndsAtNextPassEnd)
{
    Player p;
    p.frames = framesNamed("ABC");
    p.controls.loop = true;
    p.sequencer.play(p.frames);
    EXPECT_EQ(p.dueTicks(5), (Seq{"B/0", "C/1", "A/2", "B/0", "C/1"}));
    p.controls.loop = false;
    EXPECT_EQ(p.dueTicks(1), (Seq{"A/2"}));
    EXPECT_FALSE(p.sequencer.Playing());
}

TEST(Sequencer, StopKeepsFrameAndPlayRestartsAtIndexOne)
{
    Player p;
    p.frames = framesNamed("ABCD");
    p.sequencer.play(p.frames);
    p.dueTicks(2);  // B, C
    p.sequencer.stop();
    EXPECT_FALSE(p.sequencer.Playing());
    EXPECT_TRUE(p.controls.deleteEnabled);
    EXPECT_EQ(p.sequencer.FrameIndex(), 2);
    EXPECT_EQ(p.controls.shown, "C");
    p.sequencer.play(p.frames);
    EXPECT_EQ(p.dueTicks(1), (Seq{"B/0"}));
}

TEST(Sequencer, PlayOnEmptyListFailsAndDoesNotStart)
{
    Player p;
    p.frames = framesNamed("AB");
    p.sequencer.play(p.frames);
    p.dueTicks(1);
    p.sequencer.stop();
    p.frames.clear();
    try {
        p.sequencer.play(p.frames);
        FAIL() << "expected the progress bar's range error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "TProgressBar property out of range");
    }
    EXPECT_EQ(p.sequencer.FrameCount(), 0);
    EXPECT_EQ(p.sequencer.FrameIndex(), 1);
    EXPECT_FALSE(p.sequencer.Playing());
    EXPECT_TRUE(p.controls.deleteEnabled);
    EXPECT_EQ(p.controls.progressMax, 1);
}

TEST(Sequencer, ShorterListLoadedDuringPlaybackReportsMissingIndicesThenWraps)
{
    for (bool loop : {false, true}) {
        Player p;
        p.frames = framesNamed("ABCDEFGH");
        p.controls.loop = loop;
        p.sequencer.play(p.frames);
        p.dueTicks(4);  // B C D E: index 4 shown
        p.frames = framesNamed("vwxyz");
        EXPECT_EQ(p.dueTicks(4), (Seq{"!List index out of bounds (5)/4", "!List index out of bounds (6)/5",
                                      "!List index out of bounds (7)/6", "v/7"}))
            << "loop " << loop;
        EXPECT_EQ(p.sequencer.Playing(), loop);
    }
}

TEST(Sequencer, LongerListLoadedDuringPlaybackPlaysOnlyTheCountTakenAtPlay)
{
    Player p;
    p.frames = framesNamed("ABC");
    p.controls.loop = true;
    p.sequencer.play(p.frames);
    p.frames = framesNamed("abcdefghijkl");
    EXPECT_EQ(p.dueTicks(4), (Seq{"b/0", "c/1", "a/2", "b/0"}));
}

TEST(Sequencer, FailingFrameDoesNotStopPlayback)
{
    Player p;
    p.frames = framesNamed("ABC");
    p.controls.loop = true;
    p.controls.failing = {"B"};
    p.sequencer.play(p.frames);
    EXPECT_EQ(p.dueTicks(3), (Seq{"!Cannot open file B/0", "C/1", "A/2"}));
    EXPECT_TRUE(p.sequencer.Playing());
}

TEST(Sequencer, FailingFirstFrameAtPassEndLeavesImageCleared)
{
    Player p;
    p.frames = framesNamed("AB");
    p.controls.failing = {"A"};
    p.sequencer.play(p.frames);
    EXPECT_EQ(p.dueTicks(2), (Seq{"B/0", "!Cannot open file A/1"}));
    EXPECT_EQ(p.controls.shown, "");
    EXPECT_FALSE(p.sequencer.Playing());
}

TEST(Sequencer, ResetStopsAndRestoresControlsButKeepsCounters)
{
    Player p;
    p.frames = framesNamed("ABC");
    p.controls.loop = true;
    p.controls.speedPosition = 3;
    p.sequencer.play(p.frames);
    p.dueTicks(2);
    const auto ticks = p.sequencer.TickCount();
    p.sequencer.reset();
    EXPECT_FALSE(p.sequencer.Playing());
    EXPECT_EQ(p.controls.speedPosition, kDefaultSpeed);
    EXPECT_EQ(p.controls.progressPosition, 0);
    EXPECT_EQ(p.controls.progressMax, 2);
    EXPECT_TRUE(p.controls.deleteEnabled);
    EXPECT_EQ(p.controls.shown, "");
    EXPECT_TRUE(p.controls.loop);
    EXPECT_EQ(p.sequencer.FrameIndex(), 2);
    EXPECT_EQ(p.sequencer.FrameCount(), 3);
    EXPECT_EQ(p.sequencer.TickCount(), ticks);
}

// At 1000 ticks a second a 32-bit count would overflow within a month; ten years must fit.
static_assert(std::numeric_limits<decltype(std::declval<const Sequencer&>().TickCount())>::max() >=
              std::int64_t{1000} * 60 * 60 * 24 * 366 * 10);

}  // namespace
}  // namespace flimbrel
