#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/clock.h"
#include "engine/threads/cancel_flag.h"
#include "engine/threads/thread_system.h"

namespace flimbrel {

// Worker threads for work that may block in the kernel for as long as the storage likes (a
// network share, a sleeping disk, a mount that stopped answering). Jobs run in the order
// posted, one at a time while they are quick. Nothing here ever
// waits for a job: when the job running has taken longer than the lane's patience and others wait, a fresh
// thread takes the queue on and the slow one is left to end after its job. A job running for `stuckAfter` is
// stuck: its thread leaves the program's cap of threads at work (ThreadSystem), so reads stuck
// on storage that stopped answering never hold up the others. The caller keeps stuck threads
// few by never posting work on a file whose earlier work has not returned.
//
// Threads are started when work comes, through ThreadSystem, named after the lane's job. Jobs
// dropped before they ran are destroyed on the lane's threads, never on the caller's: they may
// hold open files, and closing a file on stalled storage can block as long as reading it.
// Destroying the lane never waits for a stuck job either: its thread is left behind and ends
// when the kernel lets it go, or with the process.
//
// Time is read from the clock given, so that the patience and stuck rules can be tested on a
// hand-driven clock; those rules are applied whenever work is posted and on serveIfStalled().
// Every function may be called on any thread.
class Lane {
public:
    using Job = std::function<void(const CancelFlag& cancel)>;
    using JobId = std::uint64_t;

    static constexpr std::chrono::milliseconds kPatience{250};
    static constexpr std::chrono::milliseconds kStuckAfter{1000};

    struct Settings {
        const char* job;  // the threads' name: a string literal, at most 15 characters shown
        std::chrono::milliseconds patience = kPatience;
        std::chrono::milliseconds stuckAfter = kStuckAfter;
        Clock clock = realNow;
        // The lane's own threads at work, at most, within the program's cap.
        int mostAtWork = ThreadSystem::kMostAtWork;
    };

    explicit Lane(Settings settings);
    ~Lane();
    Lane(const Lane&) = delete;
    Lane& operator=(const Lane&) = delete;

    // Queues the job. Throws ThreadRefused, leaving nothing queued, when the lane has no thread
    // and the system will give none. Posted after stop(), the job is dropped unrun.
    JobId post(Job job);
    // Removes a job that has not started; whether it was there to remove.
    bool drop(JobId job);
    // What post() checks: when the job running has outlasted the lane's patience and others
    // wait, a fresh thread takes the queue on (when the cap and the system allow). For an owner
    // that posts nothing for a while but still waits for work queued.
    void serveIfStalled() noexcept;
    // Drops every job and tells the running ones to stop; the destructor then waits briefly.
    void stop() noexcept;
    // Drops the jobs not yet started and tells the running one to stop early.
    void clear();
    // No job waiting or running (a job left behind on a slow thread does not count).
    bool idle() const;
    // Threads of the lane not yet ended, slow and stuck ones included.
    int threads() const;
    // Jobs of the lane found stuck so far and not yet returned.
    int stuck() const;

    // Whether any lane has left a thread behind that is still running: the process must not
    // wait for it on its way out.
    static bool threadsLeftBehind();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace flimbrel
