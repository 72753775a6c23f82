// The reader threads' lane with jobs that block on command, as reads on storage that crawls or
// stopped answering do: plain threads, no files, no kernel.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ui/frames/reading_lane.h"

namespace flimbrel::test {
namespace {

using namespace std::chrono_literals;

// Holds every job that waits on it until released; going, it releases them first.
class Gate {
public:
    Gate() = default;
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;
    ~Gate()
    {
        release();
        std::unique_lock guard(lock_);
        left_.wait(guard, [&] { return waiting_ == 0; });
    }
    void wait()
    {
        std::unique_lock guard(lock_);
        ++waiting_;
        opened_.wait(guard, [&] { return open_; });
        --waiting_;
        left_.notify_all();
    }
    void release()
    {
        const std::lock_guard guard(lock_);
        open_ = true;
        opened_.notify_all();
    }
    int waiting()
    {
        const std::lock_guard guard(lock_);
        return waiting_;
    }

private:
    std::mutex lock_;
    std::condition_variable opened_;
    std::condition_variable left_;
    bool open_ = false;
    int waiting_ = 0;
};

template <class Condition>
bool within(std::chrono::milliseconds limit, Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(ReadingLane, QuickJobsRunInTheOrderPosted)
{
    ReadingLane lane;
    std::mutex lock;
    std::vector<int> ran;
    for (int job = 0; job < 50; ++job)
        lane.post([&, job](const bmp::CancelFlag&) {
            const std::lock_guard guard(lock);
            ran.push_back(job);
        });
    ASSERT_TRUE(within(2s, [&] { return lane.idle(); }));
    std::vector<int> expected(50);
    for (int job = 0; job < 50; ++job)
        expected[static_cast<std::size_t>(job)] = job;
    const std::lock_guard guard(lock);
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(lane.threads(), 1);
}

// A job that never returns holds up only itself: once it has outlasted the lane's patience, the
// next job posted, or the next check, runs on a fresh thread.
TEST(ReadingLane, AJobThatHangsHoldsUpOnlyItself)
{
    Gate storage;
    std::atomic<int> done{0};
    {
        ReadingLane lane(50ms, 10s);
        lane.post([&](const bmp::CancelFlag&) { storage.wait(); });
        lane.post([&](const bmp::CancelFlag&) { ++done; });
        ASSERT_TRUE(within(1s, [&] { return storage.waiting() == 1; }));
        std::this_thread::sleep_for(60ms);
        lane.serveIfStalled();  // nothing else is posted: the owner checks
        EXPECT_TRUE(within(1s, [&] { return done == 1; })) << "the queue waited behind the hung job";
        lane.post([&](const bmp::CancelFlag&) { ++done; });
        EXPECT_TRUE(within(1s, [&] { return done == 2; }));
        EXPECT_EQ(lane.threads(), 2);
    }
    // The lane went; its hung thread is left to end when its storage answers.
    EXPECT_TRUE(ReadingLane::threadsLeftBehind());
    storage.release();
    EXPECT_TRUE(within(2s, [] { return !ReadingLane::threadsLeftBehind(); }));
}

// Every job hangs: threads grow by one per stuck job and at most kMostThreads are ever not
// stuck, so the jobs queued behind them still run once the others count as stuck.
TEST(ReadingLane, StuckThreadsDoNotCountAgainstTheCap)
{
    Gate storage;
    std::atomic<int> quick{0};
    ReadingLane lane(0ms, 300ms);
    for (int job = 1; job <= ReadingLane::kMostThreads + 2; ++job) {
        lane.post([&](const bmp::CancelFlag&) { storage.wait(); });
        if (job <= ReadingLane::kMostThreads) {
            ASSERT_TRUE(within(1s, [&] { return storage.waiting() == job; }));
        }
    }
    std::this_thread::sleep_for(100ms);
    lane.serveIfStalled();
    EXPECT_EQ(lane.threads(), ReadingLane::kMostThreads) << "past the cap before any job was stuck";
    std::this_thread::sleep_for(300ms);  // now they are all stuck
    lane.post([&](const bmp::CancelFlag&) { ++quick; });
    EXPECT_TRUE(within(2s, [&] {
        lane.serveIfStalled();
        return quick == 1;
    }));
    EXPECT_EQ(storage.waiting(), ReadingLane::kMostThreads + 2);
    EXPECT_LE(lane.threads(), ReadingLane::kMostThreads + 3);
    storage.release();
    EXPECT_TRUE(within(2s, [&] { return lane.threads() == 1; })) << "slow threads end after their jobs";
}

// A job dropped before it started never runs, and what it holds is let go.
TEST(ReadingLane, DroppedJobsNeverRunAndLetGoOfWhatTheyHold)
{
    Gate storage;
    std::atomic<int> ran{0};
    ReadingLane lane(10s);
    lane.post([&](const bmp::CancelFlag&) { storage.wait(); });
    ASSERT_TRUE(within(1s, [&] { return storage.waiting() == 1; }));
    auto held = std::make_shared<int>(0);
    std::vector<ReadingLane::JobId> jobs;
    for (int job = 0; job < 1000; ++job)
        jobs.push_back(lane.post([&ran, held](const bmp::CancelFlag&) { ++ran; }));
    for (const ReadingLane::JobId job : jobs)
        EXPECT_TRUE(lane.drop(job));
    EXPECT_FALSE(lane.drop(jobs.front())) << "dropped twice";
    EXPECT_TRUE(within(2s, [&] { return held.use_count() == 1; }));
    storage.release();
    EXPECT_TRUE(within(2s, [&] { return lane.idle(); }));
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace flimbrel::test
