#include "core/background_freeing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/threads/thread_system.h"

namespace flimbrel {
namespace {

// Where and how often the things handed over were destroyed.
struct Record {
    std::size_t count()
    {
        const std::lock_guard lock(mutex);
        return freedOn.size();
    }
    std::mutex mutex;
    std::vector<std::thread::id> freedOn;
};

// Tells its record when it is destroyed, and what the record held then; a moved-from one tells
// nothing.
class Tracked {
public:
    explicit Tracked(std::shared_ptr<Record> record, std::shared_ptr<Record> watched = nullptr,
                     std::size_t* seen = nullptr)
        : record_(std::move(record)), watched_(std::move(watched)), seen_(seen)
    {
    }
    Tracked(Tracked&&) noexcept = default;
    Tracked& operator=(Tracked&&) noexcept = default;
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    ~Tracked()
    {
        if (watched_)
            *seen_ = watched_->count();
        if (record_) {
            const std::lock_guard lock(record_->mutex);
            record_->freedOn.push_back(std::this_thread::get_id());
        }
    }

private:
    std::shared_ptr<Record> record_;
    std::shared_ptr<Record> watched_;
    std::size_t* seen_;
};

std::vector<Tracked> tracked(const std::shared_ptr<Record>& record, int count)
{
    std::vector<Tracked> list;
    for (int i = 0; i < count; ++i)
        list.emplace_back(record);
    return list;
}

// Waits for a state (a generous bound, not a timing): the freeing happens on its own time.
bool eventually(const std::function<bool()>& done)
{
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(BackgroundFreeing, FreesEveryListHandedOverOnAnotherThread)
{
    auto record = std::make_shared<Record>();
    BackgroundFreeing freeing;
    for (int round = 1; round <= 3; ++round) {
        freeing.dispose(tracked(record, 4));
        ASSERT_TRUE(eventually([&] { return record->count() == static_cast<std::size_t>(4 * round); }))
            << "round " << round;
    }
    for (std::thread::id thread : record->freedOn)
        EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(BackgroundFreeing, FreesALongListWholeBeforeWhatWasHandedOverAfterIt)
{
    // Longer than a slice, so it is freed in several.
    auto list = std::make_shared<Record>();
    auto marker = std::make_shared<Record>();
    std::size_t listFreedBeforeMarker = 0;
    BackgroundFreeing freeing;
    freeing.dispose(tracked(list, static_cast<int>(3 * BackgroundFreeing::kSlice + 5)));
    std::vector<Tracked> last;
    last.emplace_back(marker, list, &listFreedBeforeMarker);
    freeing.dispose(std::move(last));
    ASSERT_TRUE(eventually([&] { return marker->count() == 1; }));
    EXPECT_EQ(list->count(), 3 * BackgroundFreeing::kSlice + 5);
    EXPECT_EQ(listFreedBeforeMarker, 3 * BackgroundFreeing::kSlice + 5);
}

TEST(BackgroundFreeing, WhatIsHandedOverIsFreedEvenWhenItGoesAtOnce)
{
    auto record = std::make_shared<Record>();
    {
        BackgroundFreeing freeing;
        for (int i = 0; i < 50; ++i)
            freeing.dispose(tracked(record, 100));
    }
    ASSERT_TRUE(eventually([&] { return record->count() == 5000; }));
    for (std::thread::id thread : record->freedOn)
        EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(BackgroundFreeing, WithNoThreadToBeHadAListIsFreedOnTheSpot)
{
    auto record = std::make_shared<Record>();
    BackgroundFreeing freeing;
    const int most = ThreadSystem::limitThreads(0);  // no new thread, whatever else ends meanwhile
    freeing.dispose(tracked(record, 3));
    ThreadSystem::limitThreads(most);
    ASSERT_EQ(record->count(), 3U);
    for (std::thread::id thread : record->freedOn)
        EXPECT_EQ(thread, std::this_thread::get_id());
    returnFreedMemory();  // and safe to call anywhere, here or where it does nothing
}

}  // namespace
}  // namespace flimbrel
