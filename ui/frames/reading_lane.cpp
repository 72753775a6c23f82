#include "ui/frames/reading_lane.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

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
    mutable std::mutex lock;
    std::condition_variable wake;
    std::condition_variable exited;
    std::map<JobId, Job> jobs;  // by id, which is the order posted
    JobId lastJob = 0;
    std::deque<std::shared_ptr<Worker>> workers;  // the newest serves the queue
    int running = 0;                              // threads not yet ended
    bool stopping = false;
    std::chrono::milliseconds patience{ReadingLane::kPatienceMs};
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
            Job job = std::move(jobs.begin()->second);
            jobs.erase(jobs.begin());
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

    // Threads that still count against kMostThreads. Call with the lock held.
    int notStuck(SteadyClock::time_point now) const
    {
        return static_cast<int>(std::count_if(workers.begin(), workers.end(), [&](const auto& worker) {
            return !(worker->busy && now - worker->busySince >= stuckAfter);
        }));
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

// A fresh thread takes the queue on when the one serving it has run its job for longer than
// the lane's patience. Call with the lane's lock held.
void serveIfStalledLocked(const std::shared_ptr<ReadingLane::Shared>& shared)
{
    if (shared->stopping || shared->jobs.empty() || shared->workers.empty())
        return;
    const auto now = SteadyClock::now();
    const std::shared_ptr<Worker> current = shared->workers.back();
    const bool slow = current->busy && now - current->busySince >= shared->patience;
    if (!slow || shared->notStuck(now) >= ReadingLane::kMostThreads ||
        shared->running >= ReadingLane::kMostThreadsEver)
        return;
    startWorker(shared);  // first: if it is refused, the slow one still holds the queue
    current->retired = true;
    current->cancel->store(true);
}

// Jobs dropped before they ran may hold open files, and closing a file on storage that stopped
// answering can block as long as reading it: they go on a thread of their own.
template <class Jobs>
void dropElsewhere(Jobs jobs) noexcept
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

ReadingLane::ReadingLane() : ReadingLane(std::chrono::milliseconds(kPatienceMs)) {}

ReadingLane::ReadingLane(std::chrono::milliseconds patience, std::chrono::milliseconds stuckAfter)
    : shared_(std::make_shared<Shared>())
{
    const std::lock_guard guard(shared_->lock);
    shared_->patience = patience;
    shared_->stuckAfter = stuckAfter;
    startWorker(shared_);
}

void ReadingLane::stop() noexcept
{
    std::map<JobId, Job> dropped;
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

ReadingLane::JobId ReadingLane::post(Job job)
{
    std::unique_lock guard(shared_->lock);
    const JobId id = ++shared_->lastJob;
    if (shared_->stopping || shared_->workers.empty()) {
        // Stopped: no thread serves the queue any more.
        guard.unlock();
        std::vector<Job> dropped;
        dropped.push_back(std::move(job));
        dropElsewhere(std::move(dropped));
        return id;
    }
    shared_->jobs.emplace(id, std::move(job));
    serveIfStalledLocked(shared_);
    shared_->wake.notify_all();
    return id;
}

bool ReadingLane::drop(JobId job)
{
    std::vector<Job> dropped;
    {
        const std::lock_guard guard(shared_->lock);
        const auto found = shared_->jobs.find(job);
        if (found == shared_->jobs.end())
            return false;
        dropped.push_back(std::move(found->second));
        shared_->jobs.erase(found);
    }
    dropElsewhere(std::move(dropped));
    return true;
}

void ReadingLane::serveIfStalled()
{
    const std::lock_guard guard(shared_->lock);
    serveIfStalledLocked(shared_);
    shared_->wake.notify_all();
}

void ReadingLane::clear()
{
    std::map<JobId, Job> dropped;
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

int ReadingLane::threads() const
{
    const std::lock_guard guard(shared_->lock);
    return shared_->running;
}

bool ReadingLane::threadsLeftBehind() { return leftBehindRunning.load() > 0; }

}  // namespace flimbrel
