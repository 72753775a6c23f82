#include "core/background_freeing.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace flimbrel {
namespace {

// Where and how often the things handed over were destroyed.
struct Record {
    std::mutex mutex;
    std::vector<std::thread::id> freedOn;
};

// Tells its record when it is destroyed; a moved-from one tells nothing.
class Tracked {
public:
    explicit Tracked(std::shared_ptr<Record> record) : record_(std::move(record)) {}
    Tracked(Tracked&&) noexcept = default;
    Tracked& operator=(Tracked&&) noexcept = default;
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    ~Tracked()
    {
        if (record_) {
            const std::lock_guard lock(record_->mutex);
            record_->freedOn.push_back(std::this_thread::get_id());
        }
    }

private:
    std::shared_ptr<Record> record_;
};

TEST(BackgroundFreeing, FreesEverythingHandedOverOnAnotherThread)
{
    auto record = std::make_shared<Record>();
    BackgroundFreeing freeing;
    freeing.waitUntilDone();  // nothing handed over yet: returns at once
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i)
            freeing.dispose(Tracked(record));
        freeing.waitUntilDone();
        const std::lock_guard lock(record->mutex);
        ASSERT_EQ(record->freedOn.size(), static_cast<std::size_t>(4 * (round + 1))) << "round " << round;
    }
    for (std::thread::id thread : record->freedOn)
        EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(BackgroundFreeing, WhatIsStillQueuedIsFreedBeforeItEnds)
{
    auto record = std::make_shared<Record>();
    {
        BackgroundFreeing freeing;
        for (int i = 0; i < 100; ++i)
            freeing.dispose(std::vector<Tracked>{});
        freeing.dispose(Tracked(record));
    }
    EXPECT_EQ(record->freedOn.size(), 1U);
}

}  // namespace
}  // namespace flimbrel
