// The lanes and the thread system with jobs that block on command, as reads on storage that
// crawls or stopped answering do: plain threads, no files, no kernel. The lanes' patience and
// stuck rules run on a hand-driven clock; the tests wait only for the threads' states.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/threads/lane.h"
#include "engine/threads/thread_system.h"
#include "tests/engine/blocking_jobs.h"

#ifndef _WIN32
#include <pthread.h>
#endif

namespace flimbrel::test {
namespace {

using namespace std::chrono_literals;

// Nothing else runs in this program: each test starts with no thread of a lane at work.
bool noThreadAtWork()
{
    return within(10s, [] { return ThreadSystem::atWork() == 0 && !Lane::threadsLeftBehind(); });
}

TEST(Lane, QuickJobsRunInTheOrderPostedOnOneNamedThread)
{
    HandClock time;
    Lane lane({"flimbrel-test", Lane::kPatience, Lane::kStuckAfter, time.clock()});
    EXPECT_EQ(lane.threads(), 0) << "a thread before any work";
    std::mutex lock;
    std::vector<int> ran;
    std::string name;
    for (int job = 0; job < 50; ++job)
        lane.post([&, job](const CancelFlag&) {
            const std::lock_guard guard(lock);
            ran.push_back(job);
#ifndef _WIN32
            char named[16] = {};
            ::pthread_getname_np(::pthread_self(), named, sizeof named);
            name = named;
#endif
        });
    ASSERT_TRUE(within(10s, [&] { return lane.idle(); }));
    std::vector<int> expected(50);
    for (int job = 0; job < 50; ++job)
        expected[static_cast<std::size_t>(job)] = job;
    const std::lock_guard guard(lock);
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(lane.threads(), 1);
#ifndef _WIN32
    EXPECT_EQ(name, "flimbrel-test");
#endif
}

// A job that never returns holds up only itself: once it has outlasted the lane's patience, the
// next job posted, or the next check, runs on a fresh thread.
TEST(Lane, AJobThatHangsHoldsUpOnlyItself)
{
    ASSERT_TRUE(noThreadAtWork());
    HandClock time;
    Gate storage;
    std::atomic<int> done{0};
    {
        Lane lane({"flimbrel-test", 50ms, 10s, time.clock()});
        lane.post([&](const CancelFlag&) { storage.wait(); });
        lane.post([&](const CancelFlag&) { ++done; });
        ASSERT_TRUE(within(10s, [&] { return storage.waiting() == 1; }));
        EXPECT_EQ(lane.threads(), 1) << "a fresh thread before the lane's patience ran out";
        time.advance(50ms);
        lane.serveIfStalled();  // nothing else is posted: the owner checks
        EXPECT_TRUE(within(10s, [&] { return done == 1; })) << "the queue waited behind the hung job";
        lane.post([&](const CancelFlag&) { ++done; });
        EXPECT_TRUE(within(10s, [&] { return done == 2; }));
        EXPECT_EQ(lane.threads(), 2);
    }
    // The lane went; its hung thread is left to end when its storage answers.
    EXPECT_TRUE(Lane::threadsLeftBehind());
    storage.release();
    EXPECT_TRUE(within(10s, [] { return !Lane::threadsLeftBehind(); }));
}

// Every job hangs: at most kMostAtWork threads are ever not stuck, the whole program's lanes
// together, and the jobs queued behind them still run once the others count as stuck.
TEST(Lane, StuckThreadsLeaveTheProgramsCap)
{
    ASSERT_TRUE(noThreadAtWork());
    HandClock time;
    Gate storage;
    std::atomic<int> quick{0};
    Lane first({"flimbrel-test", 0ms, 300ms, time.clock()});
    Lane second({"flimbrel-test", 0ms, 300ms, time.clock()});
    const int hung = ThreadSystem::kMostAtWork + 2;
    for (int job = 1; job <= hung; ++job) {
        (job % 2 == 0 ? first : second).post([&](const CancelFlag&) { storage.wait(); });
        if (job <= ThreadSystem::kMostAtWork) {
            ASSERT_TRUE(within(10s, [&] { return storage.waiting() == job; }));
        }
    }
    first.serveIfStalled();
    second.serveIfStalled();
    EXPECT_EQ(first.threads() + second.threads(), ThreadSystem::kMostAtWork) << "past the cap";
    time.advance(300ms);  // now they are all stuck
    first.post([&](const CancelFlag&) { ++quick; });
    EXPECT_TRUE(within(10s, [&] {
        // As the owner's stall checks do: each fresh thread takes the next hung job.
        first.serveIfStalled();
        second.serveIfStalled();
        return quick == 1 && storage.waiting() == hung;
    }));
    EXPECT_EQ(first.stuck() + second.stuck(), ThreadSystem::kMostAtWork);
    EXPECT_LE(first.threads() + second.threads(), hung + 2);
    storage.release();
    EXPECT_TRUE(within(10s, [&] { return first.threads() + second.threads() <= 2; }))
        << "stuck threads end after their jobs";
}

// A job dropped before it started never runs, and what it holds is let go on a lane's thread,
// a fresh one when the one there is held up.
TEST(Lane, DroppedJobsNeverRunAndLetGoOfWhatTheyHold)
{
    ASSERT_TRUE(noThreadAtWork());
    HandClock time;
    Gate storage;
    std::atomic<int> ran{0};
    Lane lane({"flimbrel-test", 250ms, 10s, time.clock()});
    lane.post([&](const CancelFlag&) { storage.wait(); });
    ASSERT_TRUE(within(10s, [&] { return storage.waiting() == 1; }));
    auto held = std::make_shared<int>(0);
    std::vector<Lane::JobId> jobs;
    for (int job = 0; job < 1000; ++job)
        jobs.push_back(lane.post([&ran, held](const CancelFlag&) { ++ran; }));
    for (const Lane::JobId job : jobs)
        EXPECT_TRUE(lane.drop(job));
    EXPECT_FALSE(lane.drop(jobs.front())) << "dropped twice";
    time.advance(250ms);
    lane.serveIfStalled();
    EXPECT_TRUE(within(10s, [&] { return held.use_count() == 1; }));
    storage.release();
    EXPECT_TRUE(within(10s, [&] { return lane.idle(); }));
    EXPECT_EQ(ran, 0);
}

// A thread the system refuses: the post says so and leaves nothing queued, and the lane works
// once threads can be had again.
TEST(Lane, ARefusedThreadLeavesNothingBehind)
{
    ASSERT_TRUE(noThreadAtWork());
    HandClock time;
    std::atomic<int> ran{0};
    Lane lane({"flimbrel-test", Lane::kPatience, Lane::kStuckAfter, time.clock()});
    const int most = ThreadSystem::limitThreads(ThreadSystem::running());
    try {
        lane.post([&](const CancelFlag&) { ran += 1; });
        ADD_FAILURE() << "no refusal";
    } catch (const ThreadRefused& refused) {
        EXPECT_STREQ(refused.what(), "The system refused a new thread (flimbrel-test)");
    }
    ThreadSystem::limitThreads(most);
    EXPECT_TRUE(lane.idle());
    lane.post([&](const CancelFlag&) { ran += 10; });
    EXPECT_TRUE(within(10s, [&] { return lane.idle() && ran == 10; })) << "the refused job ran after all";
}

}  // namespace
}  // namespace flimbrel::test
