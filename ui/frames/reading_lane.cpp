#include "ui/frames/reading_lane.h"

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
void startWorker(const std::shared_ptr<ReadingLane::Shared>& shared)
{
    auto worker = std::make_shared<Worker>();
    shared->workers.push_back(worker);
    ++shared->running;
    std::thread([shared, worker] { shared->serve(worker); }).detach();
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
void dropElsewhere(std::deque<ReadingLane::Job> jobs)
{
    if (!jobs.empty())
        std::thread([dropped = std::move(jobs)] {}).detach();
}

}  // namespace

void ReadingLane::stop()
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
    const std::lock_guard guard(shared_->lock);
    shared_->jobs.push_back(std::move(job));
    const std::shared_ptr<Worker>& current = shared_->workers.back();
    const bool stuck = current->busy && SteadyClock::now() - current->busySince > shared_->stuckAfter;
    if (stuck && shared_->running < kMostThreads) {
        current->retired = true;
        current->cancel->store(true);
        startWorker(shared_);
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
    return shared_->jobs.empty() && !shared_->workers.back()->busy;
}

bool ReadingLane::threadsLeftBehind() { return leftBehindRunning.load() > 0; }

}  // namespace flimbrel
