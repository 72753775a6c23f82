// How work done on a lane comes back to its owner: the owner's thread is the test's own, which
// runs the calls queued for it when the test says so; the lanes' patience runs on a hand-driven
// clock, and the tests wait only for the threads' states.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/threads/hand_back.h"
#include "engine/threads/newest_work.h"
#include "tests/engine/blocking_jobs.h"

#ifndef _WIN32
#include <pthread.h>
#endif

namespace flimbrel::test {
namespace {

// The owner's thread: calls queue up until the test runs them.
class Owner {
public:
    PostToOwner post()
    {
        return [this](std::function<void()> call) {
            const std::lock_guard guard(lock_);
            calls_.push_back(std::move(call));
        };
    }
    std::size_t queued()
    {
        const std::lock_guard guard(lock_);
        return calls_.size();
    }
    // Runs the calls queued so far, and those they queue.
    void runQueued()
    {
        for (;;) {
            std::function<void()> call;
            {
                const std::lock_guard guard(lock_);
                if (calls_.empty())
                    return;
                call = std::move(calls_.front());
                calls_.pop_front();
            }
            call();
        }
    }

private:
    std::mutex lock_;
    std::deque<std::function<void()>> calls_;
};

TEST(HandBack, RingsBeforeTheOwnerLooksBringOneCallAndRingsAfterItAnother)
{
    Owner owner;
    int answers = 0;
    HandBack handBack(owner.post(), [&] { ++answers; });
    const HandBack::Bell bell = handBack.bell();
    std::vector<std::thread> ringers;
    for (int thread = 0; thread < 4; ++thread)
        ringers.emplace_back([bell] {
            for (int ring = 0; ring < 100; ++ring)
                bell.ring();
        });
    for (std::thread& ringer : ringers)
        ringer.join();
    EXPECT_EQ(owner.queued(), 1U) << "400 rings, one call to the owner";
    owner.runQueued();
    EXPECT_EQ(answers, 1);
    bell.ring();
    owner.runQueued();
    EXPECT_EQ(answers, 2) << "a ring after the owner's look brings another";
}

TEST(HandBack, OnceClosedNothingReachesTheOwnerNotEvenACallOnItsWay)
{
    Owner owner;
    int answers = 0;
    std::optional<HandBack::Bell> bell;
    {
        HandBack handBack(owner.post(), [&] { ++answers; });
        bell = handBack.bell();
        bell->ring();  // on its way when the owner goes
    }
    bell->ring();  // a thread left behind, long after
    EXPECT_EQ(owner.queued(), 1U);
    owner.runQueued();
    EXPECT_EQ(answers, 0);
}

TEST(NewestResult, TheOwnerTakesTheNewestAndOlderNewsNeverReplacesIt)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::uint64_t>> offers;  // a result and its rank
        std::string taken;
    };
    const Case cases[] = {
        {"one", {{"a", 0}}, "a"},
        {"the later of equal rank", {{"a", 3}, {"b", 3}}, "b"},
        {"a higher rank", {{"a", 1}, {"b", 2}}, "b"},
        {"a lower rank after a higher one", {{"a", 5}, {"b", 2}}, "a"},
        {"the highest of several, offered in the middle", {{"a", 1}, {"c", 9}, {"b", 4}}, "c"},
    };
    for (const Case& row : cases) {
        Owner owner;
        std::vector<std::string> taken;
        NewestResult<std::string> newest(owner.post(), [&](std::string result) { taken.push_back(result); });
        const auto offer = newest.offer();
        for (const auto& [result, rank] : row.offers)
            offer(result, rank);
        owner.runQueued();
        EXPECT_EQ(taken, std::vector<std::string>{row.taken}) << row.what;
    }
}

TEST(NewestResult, AReplacedResultIsLetGoOnTheLaneThreadNotTheOwners)
{
    Owner owner;
    NewestResult<std::shared_ptr<int>> newest(owner.post(), [](std::shared_ptr<int>) {});
    auto first = std::make_shared<int>(1);
    const std::weak_ptr<int> watched = first;
    std::thread([offer = newest.offer(), first = std::move(first)]() mutable {
        offer(std::move(first));
        offer(std::make_shared<int>(2));
    }).join();
    EXPECT_TRUE(watched.expired()) << "the replaced result waited for the owner";
}

struct NewestWorkRun {
    Owner owner;
    std::vector<std::pair<std::uint64_t, std::optional<std::string>>> delivered;
    HandClock time;
    NewestWork<std::string> work;

    explicit NewestWorkRun(std::chrono::milliseconds patience)
        : work(Lane::Settings{"flimbrel-work", patience, 10s, time.clock()}, owner.post(),
               [this](std::uint64_t request, std::optional<std::string> result) {
                   delivered.emplace_back(request, std::move(result));
               })
    {
    }
    // Runs the owner's calls until `count` results have come.
    bool deliveredCount(std::size_t count)
    {
        return within(10s, [&] {
            owner.runQueued();
            return delivered.size() >= count;
        });
    }
};

// A request the owner has moved on from never comes back, even when it ends last; the newer
// one waits for the lane's patience, not for the old one.
TEST(NewestWork, OnlyTheNewestRequestComesBackAndItWaitsOnlyForTheLanesPatience)
{
    Gate storage;
    std::atomic<bool> oldEnded{false};
    {
        NewestWorkRun run(250ms);
        run.work.start([&](const CancelFlag&) {
            storage.wait();
            oldEnded = true;
            return std::string("old");
        });
        ASSERT_TRUE(within(10s, [&] { return storage.waiting() == 1; }));
        const auto newer = run.work.start([](const CancelFlag&) { return std::string("new"); });
        EXPECT_EQ(run.work.newest(), newer);
        run.owner.runQueued();
        EXPECT_TRUE(run.delivered.empty()) << "within its patience the lane let the newer one jump the queue";
        run.time.advance(250ms);
        const auto newest = run.work.start([](const CancelFlag&) {
#ifndef _WIN32
            char named[16] = {};
            ::pthread_getname_np(::pthread_self(), named, sizeof named);
            return std::string(named);
#else
            return std::string("flimbrel-work");
#endif
        });
        ASSERT_TRUE(run.deliveredCount(1)) << "the newest waited behind the stalled one";
        storage.release();
        ASSERT_TRUE(within(10s, [&] { return oldEnded.load(); }));
        run.owner.runQueued();
        ASSERT_EQ(run.delivered.size(), 1U) << "a request moved on from came back";
        EXPECT_EQ(run.delivered[0].first, newest);
        EXPECT_EQ(run.delivered[0].second, std::optional<std::string>("flimbrel-work"))
            << "the thread is named after the lane's job";
    }
}

TEST(NewestWork, WorkThatThrowsComesBackAsNoResultAndCancelDropsWhatIsUnderWay)
{
    NewestWorkRun run(0ms);
    const auto failed =
        run.work.start([](const CancelFlag&) -> std::string { throw std::runtime_error("no"); });
    ASSERT_TRUE(run.deliveredCount(1));
    EXPECT_EQ(run.delivered[0].first, failed);
    EXPECT_FALSE(run.delivered[0].second.has_value());

    Gate storage;
    std::atomic<bool> toldToStop{false};
    run.work.start([&](const CancelFlag& cancel) {
        storage.wait();
        toldToStop = cancel.load();
        return std::string("unwanted");
    });
    ASSERT_TRUE(within(10s, [&] { return storage.waiting() == 1; }));
    run.work.cancel();
    storage.release();
    ASSERT_TRUE(within(10s, [&] { return toldToStop.load(); }));
    run.owner.runQueued();
    EXPECT_EQ(run.delivered.size(), 1U) << "cancelled work came back";
}

}  // namespace
}  // namespace flimbrel::test
