#include "engine/threads/lane.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "engine/threads/thread_system.h"

namespace flimbrel {

namespace {

std::atomic<int> leftBehindRunning{0};

// What one thread of a lane is doing.
struct Worker {
    bool retired = false;     // replaced, stuck, or its lane is stopping: ends after its job
    bool leftBehind = false;  // still running when its lane went
    bool busy = false;
    bool stuck = false;
    TimePoint busySince{};
    std::shared_ptr<CancelFlag> cancel = std::make_shared<CancelFlag>(false);
    std::shared_ptr<ThreadSystem::CapPlace> place = std::make_shared<ThreadSystem::CapPlace>();
};

}  // namespace

struct Lane::Shared {
    mutable std::mutex lock;
    std::condition_variable wake;
    std::condition_variable exited;
    std::map<JobId, Job> jobs;  // by id, which is the order posted
    std::vector<Job> dropped;   // to be destroyed on a lane thread
    JobId lastJob = 0;
    std::deque<std::shared_ptr<Worker>> workers;  // the newest serves the queue
    int running = 0;                              // threads not yet ended
    int stuck = 0;                                // stuck jobs not yet returned
    bool stopping = false;
    Settings settings;

    explicit Shared(Settings given) : settings(std::move(given)) {}

    bool workWaiting() const { return !jobs.empty() || !dropped.empty(); }

    // The thread of `me`: runs jobs until stopped or retired.
    void serve(const std::shared_ptr<Worker>& me)
    {
        std::unique_lock guard(lock);
        for (;;) {
            wake.wait(guard, [&] { return stopping || me->retired || workWaiting(); });
            if (stopping || me->retired)
                break;
            if (!dropped.empty()) {
                std::vector<Job> going = std::move(dropped);
                dropped.clear();
                guard.unlock();
                going.clear();
                guard.lock();
                continue;
            }
            Job job = std::move(jobs.begin()->second);
            jobs.erase(jobs.begin());
            me->busy = true;
            me->busySince = settings.clock();
            me->cancel->store(false);
            const std::shared_ptr<CancelFlag> cancel = me->cancel;
            guard.unlock();
            job(*cancel);
            job = nullptr;  // whatever the job holds goes on this thread
            guard.lock();
            me->busy = false;
            if (me->stuck) {
                me->stuck = false;
                --stuck;
            }
        }
        std::erase(workers, me);
        --running;
        if (me->leftBehind)
            --leftBehindRunning;
        exited.notify_all();
    }

    // Starts a worker when the cap allows; whether it did. Throws ThreadRefused when the
    // system refuses. Call with the lock held: the thread cannot look at the lane before
    // it is counted.
    bool startWorker(const std::shared_ptr<Shared>& self)
    {
        const auto atWork =
            std::count_if(workers.begin(), workers.end(), [](const auto& worker) { return !worker->stuck; });
        if (atWork >= settings.mostAtWork)
            return false;
        auto worker = std::make_shared<Worker>();
        if (!ThreadSystem::startAtWork(settings.job, ThreadSystem::Priority::GiveWay, worker->place,
                                       [self, worker] { self->serve(worker); }))
            return false;
        workers.push_back(worker);
        ++running;
        return true;
    }

    // Marks the jobs that have run for stuckAfter: their threads leave the cap and end after
    // their job. Call with the lock held.
    void noteStuck(TimePoint now)
    {
        for (const auto& worker : workers) {
            if (worker->busy && !worker->stuck && now - worker->busySince >= settings.stuckAfter) {
                worker->stuck = true;
                worker->retired = true;
                ++stuck;
                ThreadSystem::leaveCap(*worker->place);
            }
        }
    }

    // A fresh thread takes the queue on when there is none free to serve it. Call with the lock
    // held; a refusal is thrown.
    void serveIfStalled(const std::shared_ptr<Shared>& self)
    {
        if (stopping)
            return;
        const TimePoint now = settings.clock();
        noteStuck(now);
        if (!workWaiting())
            return;
        const bool serving = std::any_of(workers.begin(), workers.end(), [&](const auto& worker) {
            return !worker->retired && (!worker->busy || now - worker->busySince < settings.patience);
        });
        if (serving)
            return;
        if (!startWorker(self))
            return;  // the cap is full: the queue waits for a thread to come free
        for (const auto& worker : workers)
            if (worker != workers.back() && worker->busy && !worker->retired) {
                worker->retired = true;
                worker->cancel->store(true);
            }
    }

    // Jobs that cannot go to a lane thread (the lane is stopping) go on a thread of their own.
    static void dropOnAThreadOfTheirOwn(std::vector<Job> going) noexcept
    {
        if (going.empty())
            return;
        auto held = std::make_shared<std::vector<Job>>(std::move(going));
        try {
            ThreadSystem::start("flimbrel-drop", ThreadSystem::Priority::GiveWay, [held] { held->clear(); });
        } catch (...) {
            // No thread to be had: they go here, with what they hold.
        }
    }
};

Lane::Lane(Settings settings) : shared_(std::make_shared<Shared>(std::move(settings))) {}

void Lane::stop() noexcept
{
    std::vector<Job> going;
    {
        const std::lock_guard guard(shared_->lock);
        shared_->stopping = true;
        going = std::move(shared_->dropped);
        shared_->dropped.clear();
        for (auto& job : shared_->jobs)
            going.push_back(std::move(job.second));
        shared_->jobs.clear();
        for (const auto& worker : shared_->workers)
            worker->cancel->store(true);
        shared_->wake.notify_all();
    }
    Shared::dropOnAThreadOfTheirOwn(std::move(going));
}

Lane::~Lane()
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

Lane::JobId Lane::post(Job job)
{
    std::unique_lock guard(shared_->lock);
    const JobId id = ++shared_->lastJob;
    if (shared_->stopping) {
        guard.unlock();
        std::vector<Job> going;
        going.push_back(std::move(job));
        Shared::dropOnAThreadOfTheirOwn(std::move(going));
        return id;
    }
    const auto queued = shared_->jobs.emplace(id, std::move(job)).first;
    try {
        shared_->serveIfStalled(shared_);
    } catch (...) {
        // Nothing may be left behind that nobody will run: refused with no thread of its own,
        // the job is taken back. With a thread, slow as it is, it stays queued for it.
        if (shared_->workers.empty()) {
            Job taken = std::move(queued->second);
            shared_->jobs.erase(queued);
            guard.unlock();
            throw;
        }
    }
    shared_->wake.notify_all();
    return id;
}

bool Lane::drop(JobId job)
{
    const std::lock_guard guard(shared_->lock);
    const auto found = shared_->jobs.find(job);
    if (found == shared_->jobs.end())
        return false;
    shared_->dropped.push_back(std::move(found->second));
    shared_->jobs.erase(found);
    shared_->wake.notify_all();
    return true;
}

void Lane::serveIfStalled() noexcept
{
    const std::lock_guard guard(shared_->lock);
    try {
        shared_->serveIfStalled(shared_);
    } catch (...) {
        // Refused: the queue waits for the next chance.
    }
    shared_->wake.notify_all();
}

void Lane::clear()
{
    const std::lock_guard guard(shared_->lock);
    for (auto& job : shared_->jobs)
        shared_->dropped.push_back(std::move(job.second));
    shared_->jobs.clear();
    for (const auto& worker : shared_->workers)
        worker->cancel->store(true);
    shared_->wake.notify_all();
}

bool Lane::idle() const
{
    const std::lock_guard guard(shared_->lock);
    return shared_->jobs.empty() &&
           std::none_of(shared_->workers.begin(), shared_->workers.end(),
                        [](const auto& worker) { return worker->busy && !worker->retired; });
}

int Lane::threads() const
{
    const std::lock_guard guard(shared_->lock);
    return shared_->running;
}

int Lane::stuck() const
{
    const std::lock_guard guard(shared_->lock);
    return shared_->stuck;
}

bool Lane::threadsLeftBehind() { return leftBehindRunning.load() > 0; }

}  // namespace flimbrel
