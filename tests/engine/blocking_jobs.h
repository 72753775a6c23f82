#pragma once
// What the thread tests share: jobs that block on command, as reads on storage that crawls or
// stopped answering do, a clock the test moves by hand, and a wait for a thread's state.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "core/clock.h"

namespace flimbrel::test {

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

// A clock that moves only when the test moves it.
class HandClock {
public:
    Clock clock()
    {
        return [this] { return TimePoint(std::chrono::nanoseconds(now_.load())); };
    }
    void advance(std::chrono::milliseconds by) { now_ += std::chrono::nanoseconds(by).count(); }

private:
    std::atomic<std::int64_t> now_{std::chrono::nanoseconds(1h).count()};
};

// Generous: a state a thread reaches in microseconds may take a busy machine a while.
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

}  // namespace flimbrel::test
