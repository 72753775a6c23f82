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
    for (int round = 1; round <= 3; ++round) {
        freeInBackground(tracked(record, 4));
        ASSERT_TRUE(eventually([&] { return record->count() == static_cast<std::size_t>(4 * round); }))
            << "round " << round;
    }
    for (std::thread::id thread : record->freedOn)
        EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(BackgroundFreeing, FreesAListOfManySlicesWhole)
{
    auto record = std::make_shared<Record>();
    freeInBackground(tracked(record, static_cast<int>(3 * kFreeingSlice + 5)));
    ASSERT_TRUE(eventually([&] { return record->count() == 3 * kFreeingSlice + 5; }));
}

TEST(BackgroundFreeing, WithNoThreadToBeHadAListIsFreedOnTheSpot)
{
    auto record = std::make_shared<Record>();
    const int most = ThreadSystem::limitThreads(0);  // no new thread, whatever else ends meanwhile
    freeInBackground(tracked(record, 3));
    ThreadSystem::limitThreads(most);
    ASSERT_EQ(record->count(), 3U);
    for (std::thread::id thread : record->freedOn)
        EXPECT_EQ(thread, std::this_thread::get_id());
    returnFreedMemory();  // and safe to call anywhere, here or where it does nothing
}

}  // namespace
}  // namespace flimbrel
