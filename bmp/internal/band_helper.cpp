#include "bmp/internal/band_helper.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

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

class Helper {
public:
    static Helper& instance()
    {
        static Helper helper;
        return helper;
    }

    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    ~Helper()
    {
        {
            const std::lock_guard lock(lock_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void run(Job& job)
    {
        {
            const std::lock_guard lock(lock_);
            job_ = &job;
        }
        wake_.notify_one();
        job.takeBands();
        // Every band is taken; the job lives on the caller's stack, so wait until the helper
        // has finished the band it may hold and can no longer reach it.
        std::unique_lock lock(lock_);
        job_ = nullptr;
        finished_.wait(lock, [this] { return !helping_; });
    }

private:
    Helper() : thread_([this] { serve(); }) {}

    void serve()
    {
        std::unique_lock lock(lock_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || job_ != nullptr; });
            if (stopping_)
                return;
            Job* job = job_;
            job_ = nullptr;  // taken: the helper never returns to a job it left
            helping_ = true;
            lock.unlock();
            job->takeBands();
            lock.lock();
            helping_ = false;
            finished_.notify_one();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    Job* job_ = nullptr;
    bool helping_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once the members it uses exist
};

// The helper serves one job at a time; the window's frames and the open dialog's preview are
// decoded on different threads.
std::mutex helperInUse;

}  // namespace

void runBands(int count, const std::function<void(int)>& work)
{
    Job job(count, work);
    const std::unique_lock<std::mutex> mine(helperInUse, std::try_to_lock);
    if (mine.owns_lock())
        Helper::instance().run(job);
    else
        job.takeBands();
    if (job.failure)
        std::rethrow_exception(job.failure);
}

}  // namespace flimbrel::bmp
