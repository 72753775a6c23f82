// The due-frame pipeline on a shell of the test's own and a hand-driven clock: what reaches the
// screen, in which order and at which size, with real files read on the engine's threads. The
// test waits only for the results those threads post.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine_shell.h"
#include "engine/frame_failure.h"
#include "engine/frame_pipeline.h"
#include "engine/threads/thread_system.h"
#include "tools/bmp_writer/bmp_writer.h"

namespace flimbrel::test {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::nanoseconds kRefresh{16'666'667};

class HandClock {
public:
    Clock clock()
    {
        return [this] { return now(); };
    }
    TimePoint now() const { return TimePoint(std::chrono::nanoseconds(now_.load())); }
    void advance(std::chrono::nanoseconds by) { now_ += by.count(); }

private:
    std::atomic<std::int64_t> now_{std::chrono::nanoseconds(1h).count()};
};

// What the screen got: a picture's size and its top-left pixel, or a clearing.
struct Shown {
    int width = 0;
    int height = 0;
    std::uint32_t topLeft = 0;
    bool operator==(const Shown&) const = default;
};

class TestShell : public EngineShell {
public:
    void runOnOwner(std::function<void()> task) override
    {
        const std::lock_guard guard(lock_);
        tasks_.push_back(std::move(task));
        posted_.notify_all();
    }
    void wakeAt(TimePoint when) override { wakeAsked = when; }
    std::chrono::nanoseconds refreshInterval() const override { return kRefresh; }
    bool pictureSeen() const override { return true; }
    bool takesPicture(int width, int height) const override { return width <= 32768 && height <= 32768; }
    bool showPicture(bmp::Frame frame) override
    {
        shown.push_back({frame.width, frame.height, frame.pixels ? frame.pixels.get()[0] & 0xFFFFFFU : 0});
        return true;
    }
    void clearPicture() override { shown.push_back({}); }
    void forgetPicture() override {}
    void frameFailed(std::exception_ptr failure) override
    {
        try {
            std::rethrow_exception(failure);
        } catch (const FrameFailure& error) {
            failures.push_back(error.message() + " | " + error.frame());
        } catch (const std::exception& error) {
            failures.push_back(std::string("not a frame's failure: ") + error.what());
        }
    }

    // Runs what the reader threads posted, and the wake-ups due on the hand clock, until
    // `done` holds. False when nothing came for a long while: the pipeline is stuck.
    bool runUntil(FramePipeline& pipeline, HandClock& time, const std::function<bool()>& done)
    {
        while (!done()) {
            if (wakeAsked && *wakeAsked <= time.now()) {
                wakeAsked.reset();
                pipeline.wake();
                continue;
            }
            std::unique_lock guard(lock_);
            if (!posted_.wait_for(guard, 10s, [&] { return !tasks_.empty(); })) {
                return false;
            }
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            guard.unlock();
            task();
        }
        return true;
    }

    std::optional<TimePoint> wakeAsked;
    std::vector<Shown> shown;
    std::vector<std::string> failures;

private:
    std::mutex lock_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

// The test's files, removed once the pipeline has gone: a file it let go of closes on a reader
// thread, maybe just after the pipeline went, and Windows removes no folder while a file in it
// is open (engine_tests failed so in 8 of 20 runs as a 32-bit program under Wine). So the
// removal is tried until that close has come; a minute without it is a failure.
struct TestFolder {
    std::filesystem::path path;
    ~TestFolder()
    {
        std::error_code error;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::filesystem::remove_all(path, error), error && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(error) << "cannot remove " << path.string() << ": " << error.message();
    }
};

class FramePipelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_.path =
            std::filesystem::temp_directory_path() /
            ("flimbrel-pipeline-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_.path);
    }

    // A 24-bit frame of one colour.
    std::string frame(const std::string& name, int width, int height, std::uint32_t colour)
    {
        const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), colour);
        bmp::BmpLayout layout;
        layout.width = width;
        layout.height = height;
        return file(name, bmp::writeBmp(layout, pixels));
    }
    std::string file(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const auto path = folder_.path / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    std::string missing(const std::string& name) const { return (folder_.path / name).string(); }

    bool settle()
    {
        return shell.runUntil(pipeline, time, [&] { return pipeline.settled(); });
    }

    TestFolder folder_;  // before the pipeline, so that it goes after it
    HandClock time;
    TestShell shell;
    FramePipeline pipeline{shell, time.clock()};
};

TEST_F(FramePipelineTest, EachDueFrameIsShownAtItsOwnSizeInTheOrderDue)
{
    const std::vector<std::string> paths = {frame("a.bmp", 30, 20, 0xFF0000),
                                            frame("b.bmp", 40, 10, 0x00FF00), frame("c.bmp", 8, 8, 0x0000FF)};
    for (const std::string& path : paths) {
        pipeline.show(path);
        ASSERT_TRUE(settle());
        time.advance(kRefresh);
    }
    const std::vector<Shown> expected = {{30, 20, 0xFF0000}, {40, 10, 0x00FF00}, {8, 8, 0x0000FF}};
    EXPECT_EQ(shell.shown, expected);
    EXPECT_TRUE(shell.failures.empty());
}

TEST_F(FramePipelineTest, FailuresAreReportedWithTheirPathsAndTheGoodFramesStillCome)
{
    const std::string gone = missing("gone.bmp");
    const std::string empty = file("empty.bmp", {});
    const std::string good = frame("good.bmp", 5, 4, 0x123456);
    pipeline.show(gone);
    ASSERT_TRUE(settle());
    pipeline.show(good);
    ASSERT_TRUE(settle());
    time.advance(kRefresh);
    pipeline.show(empty);  // nothing to show: a blank picture, no failure
    ASSERT_TRUE(settle());
    ASSERT_EQ(shell.failures.size(), 1U);
    EXPECT_EQ(shell.failures[0], "Cannot open file " + gone + " | " + gone);
    const std::vector<Shown> expected = {{5, 4, 0x123456}, {0, 0, 0}};
    EXPECT_EQ(shell.shown, expected);
}

// Frames due faster than the screen refreshes: one conversion a refresh, always the newest
// frame waiting; the ones it replaced are never converted.
TEST_F(FramePipelineTest, OneConversionARefreshAndTheNewestWins)
{
    const std::string first = frame("first.bmp", 4, 4, 0x111111);
    pipeline.show(first);
    ASSERT_TRUE(settle());
    const std::int64_t before = pipeline.conversions();
    pipeline.show(frame("skipped.bmp", 4, 4, 0x222222));
    pipeline.show(frame("newest.bmp", 6, 6, 0x333333));
    ASSERT_TRUE(shell.runUntil(pipeline, time, [&] { return pipeline.allOpened(); }));
    EXPECT_EQ(pipeline.conversions(), before) << "converted within the refresh already used";
    time.advance(kRefresh);
    ASSERT_TRUE(settle());
    EXPECT_EQ(pipeline.conversions(), before + 1);
    const std::vector<Shown> expected = {{4, 4, 0x111111}, {6, 6, 0x333333}};
    EXPECT_EQ(shell.shown, expected);
}

// The end of a pass that ends playback: the clearing is seen only when the frame shown in the
// same step fails.
TEST_F(FramePipelineTest, TheEndOfAPassClearsOnlyWhenItsFrameFails)
{
    const std::string good = frame("good.bmp", 3, 3, 0x0000AA);
    pipeline.clearUnlessReplaced();
    pipeline.show(good);
    pipeline.tickStepEnded();
    ASSERT_TRUE(settle());
    time.advance(kRefresh);
    const std::string gone = missing("gone.bmp");
    pipeline.clearUnlessReplaced();
    pipeline.show(gone);
    pipeline.tickStepEnded();
    ASSERT_TRUE(settle());
    const std::vector<Shown> expected = {{3, 3, 0x0000AA}, {0, 0, 0}};
    EXPECT_EQ(shell.shown, expected);
    ASSERT_EQ(shell.failures.size(), 1U);
}

// A thread the system will not give: the frame's failure says what was refused, and frames due
// once threads can be had again are shown.
TEST_F(FramePipelineTest, ARefusedThreadIsToldAndPlaybackGoesOnAfterwards)
{
    const std::string good = frame("good.bmp", 2, 2, 0x00AA00);
    const int most = ThreadSystem::limitThreads(ThreadSystem::running());
    pipeline.show(good);
    ThreadSystem::limitThreads(most);
    ASSERT_EQ(shell.failures.size(), 1U);
    EXPECT_EQ(shell.failures[0], "The system refused a new thread (flimbrel-try) | " + good);
    EXPECT_TRUE(pipeline.settled()) << "a frame left waiting for a thread that never came";
    pipeline.show(good);
    ASSERT_TRUE(settle());
    const std::vector<Shown> expected = {{2, 2, 0x00AA00}};
    EXPECT_EQ(shell.shown, expected);
}

}  // namespace
}  // namespace flimbrel::test
