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

TEST(BackgroundFreeing, FreesALongListWholeAndKeepsTheOrderOfWhatItIsHanded)
{
    // Longer than a slice, so it is freed in several; the marker after it goes only when all
    // of the list has gone.
    auto list = std::make_shared<Record>();
    std::vector<Tracked> garbage;
    for (int i = 0; i < 100000; ++i)
        garbage.emplace_back(list);
    std::size_t listFreedBeforeMarker = 0;
    BackgroundFreeing freeing;
    freeing.dispose(std::move(garbage));
    struct Marker {
        std::shared_ptr<Record> list;
        std::size_t* seen;
        ~Marker()
        {
            if (list) {
                const std::lock_guard lock(list->mutex);
                *seen = list->freedOn.size();
            }
        }
        Marker(std::shared_ptr<Record> l, std::size_t* s) : list(std::move(l)), seen(s) {}
        Marker(Marker&& other) noexcept : list(std::move(other.list)), seen(other.seen) {}
        Marker& operator=(Marker&&) = delete;
        Marker(const Marker&) = delete;
        Marker& operator=(const Marker&) = delete;
    };
    freeing.dispose(Marker(list, &listFreedBeforeMarker));
    freeing.waitUntilDone();
    EXPECT_EQ(list->freedOn.size(), 100000U);
    EXPECT_EQ(listFreedBeforeMarker, 100000U);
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
