#include "engine/threads/thread_system.h"

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace flimbrel {

namespace {

struct Record {
    std::thread thread;
    bool ended = false;
};

struct Registry {
    std::mutex lock;
    std::list<Record> threads;
    int running = 0;
    int atWork = 0;
    int most = ThreadSystem::kMostThreads;

    // Joins the threads that have ended; joining one that has returned takes no time.
    // Call with the lock held.
    void reapEnded()
    {
        for (auto record = threads.begin(); record != threads.end();) {
            if (record->ended && record->thread.joinable()) {
                record->thread.join();
                record = threads.erase(record);
            } else {
                ++record;
            }
        }
    }
};

// Never destroyed: a thread stuck in the kernel at exit still holds its record.
Registry& registry()
{
    static Registry* const instance = new Registry;
    return *instance;
}

// Call with the lock held.
void leave(Registry& threads, ThreadSystem::CapPlace* place)
{
    if (place != nullptr && place->held.exchange(false))
        --threads.atWork;
}

void launch(Registry& threads, const char* name, ThreadSystem::Priority priority, std::function<void()> work,
            const std::shared_ptr<ThreadSystem::CapPlace>& place)
{
    threads.reapEnded();
    if (threads.running >= threads.most)
        throw ThreadRefused(name);
    Record& record = threads.threads.emplace_back();
    const auto entry = std::prev(threads.threads.end());
    try {
        record.thread =
            std::thread([&threads, entry, name, priority, place, work = std::move(work)]() mutable {
                nameThisThread(name);
                if (priority == ThreadSystem::Priority::GiveWay)
                    giveWayToWindow();
                try {
                    work();
                } catch (...) {
                    // A job's failure is its own to report; a thread ends quietly.
                }
                work = nullptr;  // what the work holds goes on this thread
                const std::lock_guard guard(threads.lock);
                entry->ended = true;
                --threads.running;
                leave(threads, place.get());
            });
    } catch (const std::system_error&) {
        threads.threads.erase(entry);
        throw ThreadRefused(name);
    }
    ++threads.running;
    if (place) {
        place->held = true;
        ++threads.atWork;
    }
}

}  // namespace

ThreadRefused::ThreadRefused(const std::string& job)
    : Exception("The system refused a new thread (" + job + ")")
{
}

void ThreadSystem::start(const char* name, Priority priority, std::function<void()> work)
{
    Registry& threads = registry();
    const std::lock_guard guard(threads.lock);
    launch(threads, name, priority, std::move(work), nullptr);
}

bool ThreadSystem::startAtWork(const char* name, Priority priority, const std::shared_ptr<CapPlace>& place,
                               std::function<void()> work)
{
    Registry& threads = registry();
    const std::lock_guard guard(threads.lock);
    if (threads.atWork >= kMostAtWork)
        return false;
    launch(threads, name, priority, std::move(work), place);
    return true;
}

void ThreadSystem::leaveCap(CapPlace& place)
{
    Registry& threads = registry();
    const std::lock_guard guard(threads.lock);
    leave(threads, &place);
}

bool ThreadSystem::canStartAtOnce(int count)
{
    struct Gathering {
        std::mutex lock;
        std::condition_variable changed;
        int arrived = 0;
        bool over = false;
    };
    auto gathering = std::make_shared<Gathering>();
    int started = 0;
    try {
        for (; started < count; ++started)
            start("flimbrel-probe", Priority::Normal, [gathering] {
                std::unique_lock guard(gathering->lock);
                ++gathering->arrived;
                gathering->changed.notify_all();
                gathering->changed.wait(guard, [&] { return gathering->over; });
            });
    } catch (const ThreadRefused&) {
        // Those started are let go below.
    }
    std::unique_lock guard(gathering->lock);
    // Every thread started holds its place until all have been asked for.
    gathering->changed.wait(guard, [&] { return gathering->arrived == started; });
    gathering->over = true;
    gathering->changed.notify_all();
    return started == count;
}

int ThreadSystem::limitThreads(int most)
{
    Registry& threads = registry();
    const std::lock_guard guard(threads.lock);
    return std::exchange(threads.most, most);
}

int ThreadSystem::running()
{
    Registry& threads = registry();
    const std::lock_guard guard(threads.lock);
    return threads.running;
}

int ThreadSystem::atWork()
{
    Registry& threads = registry();
    const std::lock_guard guard(threads.lock);
    return threads.atWork;
}

}  // namespace flimbrel
