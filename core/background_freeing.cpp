#include "core/background_freeing.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace flimbrel {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

BackgroundFreeing::~BackgroundFreeing()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void BackgroundFreeing::push(std::unique_ptr<Item> item)
{
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(item));
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
}

void BackgroundFreeing::waitUntilDone()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !freeing_; });
}

void BackgroundFreeing::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ending_ || !queue_.empty(); });
        if (queue_.empty())
            return;  // ending, with nothing left to free
        freeing_ = true;
        while (!queue_.empty()) {
            std::unique_ptr<Item> item = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            while (!item->freeSome())
                returnFreedMemory();
            item.reset();
            lock.lock();
        }
        // The last slices, and whatever was freed whole.
        lock.unlock();
        returnFreedMemory();
        lock.lock();
        freeing_ = false;
        changed_.notify_all();
    }
}

}  // namespace flimbrel
