#include "ui/frames/reading_lane.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace flimbrel {

namespace {

using SteadyClock = std::chrono::steady_clock;

std::atomic<int> leftBehindRunning{0};

// A lane's thread gives way to the window's (a little: more, and a frame's open waits behind
// whatever else runs, which shows as uneven frames): on a machine of two cores busy with reading and
// converting, the window's thread would otherwise wait its turn for the processor, and every
// repaint and command with it. Threads it starts (the decoder's band helper) inherit this.
// Named, so that a stuck one is told apart in a debugger or `top -H`.
void becomeReaderThread() noexcept
{
    constexpr int kGiveWay = 4;
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kGiveWay);
    ::pthread_setname_np(::pthread_self(), "flimbrel-read");
}

// What one thread of a lane is doing.
struct Worker {
    bool retired = false;     // replaced, or its lane is gone: ends after its job
    bool leftBehind = false;  // still running when its lane went
    bool busy = false;
    SteadyClock::time_point busySince{};
    std::shared_ptr<bmp::CancelFlag> cancel = std::make_shared<bmp::CancelFlag>(false);
};

}  // namespace

struct ReadingLane::Shared {
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable exited;
    std::deque<Job> jobs;
    std::deque<std::shared_ptr<Worker>> workers;  // the newest serves the queue
    int running = 0;                              // threads not yet ended
    bool stopping = false;
    std::chrono::milliseconds stuckAfter{ReadingLane::kStuckAfterMs};

    // The thread of `me`: runs jobs until stopped or retired.
    void serve(const std::shared_ptr<Worker>& me)
    {
        becomeReaderThread();
        std::unique_lock guard(lock);
        for (;;) {
            wake.wait(guard, [&] { return stopping || me->retired || !jobs.empty(); });
            if (stopping || me->retired)
                break;
            Job job = std::move(jobs.front());
            jobs.pop_front();
            me->busy = true;
            me->busySince = SteadyClock::now();
            me->cancel->store(false);
            const std::shared_ptr<bmp::CancelFlag> cancel = me->cancel;
            guard.unlock();
            job(*cancel);
            job = nullptr;  // whatever the job holds goes on this thread
            guard.lock();
            me->busy = false;
        }
        std::erase(workers, me);
        --running;
        if (me->leftBehind)
            --leftBehindRunning;
        exited.notify_all();
    }
};

namespace {

// Call with the lane's lock held. The thread keeps the shared state alive as long as it runs.
// A thread the system refuses is not counted, and the refusal is thrown.
void startWorker(const std::shared_ptr<ReadingLane::Shared>& shared)
{
    auto worker = std::make_shared<Worker>();
    shared->workers.push_back(worker);
    try {
        std::thread([shared, worker] { shared->serve(worker); }).detach();
    } catch (...) {
        shared->workers.pop_back();
        throw;
    }
    ++shared->running;  // the thread cannot end before the lock is let go
}

}  // namespace

ReadingLane::ReadingLane() : ReadingLane(std::chrono::milliseconds(kStuckAfterMs)) {}

ReadingLane::ReadingLane(std::chrono::milliseconds stuckAfter) : shared_(std::make_shared<Shared>())
{
    const std::lock_guard guard(shared_->lock);
    shared_->stuckAfter = stuckAfter;
    startWorker(shared_);
}

namespace {

// Jobs dropped before they ran may hold open files, and closing a file on storage that stopped
// answering can block as long as reading it: they go on a thread of their own.
void dropElsewhere(std::deque<ReadingLane::Job> jobs) noexcept
{
    if (jobs.empty())
        return;
    try {
        std::thread([dropped = std::move(jobs)] {}).detach();
    } catch (...) {
        // No thread to be had: the jobs go here, with what they hold.
    }
}

}  // namespace

void ReadingLane::stop() noexcept
{
    std::deque<Job> dropped;
    {
        const std::lock_guard guard(shared_->lock);
        shared_->stopping = true;
        dropped.swap(shared_->jobs);
        for (const auto& worker : shared_->workers)
            worker->cancel->store(true);
        shared_->wake.notify_all();
    }
    dropElsewhere(std::move(dropped));
}

ReadingLane::~ReadingLane()
{
    stop();
    std::unique_lock guard(shared_->lock);
    // A job that heeds its flag ends at once; one stuck in the kernel is left behind.
    const bool ended =
        shared_->exited.wait_for(guard, std::chrono::milliseconds(50), [&] { return shared_->running == 0; });
    if (!ended) {
        for (const auto& worker : shared_->workers) {
            worker->retired = true;
            worker->leftBehind = true;
            ++leftBehindRunning;
        }
    }
}

void ReadingLane::post(Job job)
{
    std::unique_lock guard(shared_->lock);
    if (shared_->stopping || shared_->workers.empty()) {
        // Stopped: no thread serves the queue any more.
        guard.unlock();
        std::deque<Job> dropped;
        dropped.push_back(std::move(job));
        dropElsewhere(std::move(dropped));
        return;
    }
    shared_->jobs.push_back(std::move(job));
    const std::shared_ptr<Worker> current = shared_->workers.back();
    const bool stuck = current->busy && SteadyClock::now() - current->busySince > shared_->stuckAfter;
    if (stuck && shared_->running < kMostThreads) {
        startWorker(shared_);  // first: if it is refused, the stuck one still holds the queue
        current->retired = true;
        current->cancel->store(true);
    }
    shared_->wake.notify_all();
}

void ReadingLane::clear()
{
    std::deque<Job> dropped;
    {
        const std::lock_guard guard(shared_->lock);
        dropped.swap(shared_->jobs);
        for (const auto& worker : shared_->workers)
            worker->cancel->store(true);
    }
    dropElsewhere(std::move(dropped));
}

bool ReadingLane::idle() const
{
    const std::lock_guard guard(shared_->lock);
    return shared_->jobs.empty() && (shared_->workers.empty() || !shared_->workers.back()->busy);
}

bool ReadingLane::threadsLeftBehind() { return leftBehindRunning.load() > 0; }

}  // namespace flimbrel
