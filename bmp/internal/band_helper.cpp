#include "bmp/internal/band_helper.h"

#include "engine/threads/thread_system.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

namespace flimbrel::bmp {
namespace {

struct Job {
    Job(int bands, const std::function<void(int)>& bandWork) : count(bands), work(&bandWork) {}

    int count;
    const std::function<void(int)>* work;
    std::atomic<int> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;

    void takeBands() noexcept
    {
        for (int band = next++; band < count; band = next++) {
            try {
                (*work)(band);
            } catch (...) {
                const std::lock_guard lock(failureLock);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    }
};

// The helper thread lives as long as the process: a band it holds may be stuck in a read of
// a file on storage that stopped answering, and nothing may wait for it on the way out.
class Helper {
public:
    static Helper& instance()
    {
        static Helper* const helper = new Helper;
        return *helper;
    }

    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    void run(Job& job)
    {
        // Offered only when the helper is free: one still busy with another caller's job (a
        // read that hangs) must not hold this one up.
        bool offered = false;
        {
            const std::lock_guard lock(lock_);
            if (started_ && job_ == nullptr && helping_ == nullptr) {
                job_ = &job;
                offered = true;
            }
        }
        if (offered)
            wake_.notify_one();
        job.takeBands();
        if (!offered)
            return;
        // Every band is taken; the job lives on the caller's stack, so wait until the helper
        // has finished the band it may hold and can no longer reach it.
        std::unique_lock lock(lock_);
        if (job_ == &job) {
            job_ = nullptr;  // never taken up
            return;
        }
        finished_.wait(lock, [this, &job] { return helping_ != &job; });
    }

private:
    Helper()
    {
        try {
            // Started by whoever converts first, a reader thread: it gives way as they do.
            ThreadSystem::start("flimbrel-bands", ThreadSystem::Priority::GiveWay, [this] { serve(); });
            started_ = true;
        } catch (...) {
            // No helper to be had: every band runs on the caller's thread.
        }
    }

    void serve()
    {
        std::unique_lock lock(lock_);
        for (;;) {
            wake_.wait(lock, [this] { return job_ != nullptr; });
            Job* job = std::exchange(job_, nullptr);  // taken: the helper never returns to a job it left
            helping_ = job;
            lock.unlock();
            job->takeBands();
            lock.lock();
            helping_ = nullptr;
            finished_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    Job* job_ = nullptr;
    Job* helping_ = nullptr;
    bool started_ = false;
};

}  // namespace

void runBands(int count, const std::function<void(int)>& work)
{
    Job job(count, work);
    Helper::instance().run(job);
    if (job.failure)
        std::rethrow_exception(job.failure);
}

}  // namespace flimbrel::bmp
