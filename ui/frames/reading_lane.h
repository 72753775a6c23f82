#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "bmp/decoder.h"

namespace flimbrel {

// Worker threads for reads that may block in the kernel for as long as the storage likes (a
// network share, a sleeping disk, a mount that stopped answering). Jobs run in the order
// posted, one at a time while they are quick. Nothing here ever waits for a job: when the job
// running has taken longer than the lane's patience and others wait, a fresh thread takes the
// queue on and the slow one is left to end after its job. A job running for kStuckAfterMs is
// stuck: its thread no longer counts against kMostThreads, so reads stuck on storage that
// stopped answering never hold up the others. The caller keeps stuck threads few by never
// posting a read of a file whose earlier read has not returned.
//
// Destroying the lane never waits for a stuck read either: its thread is left behind and ends
// when the kernel lets it go, or with the process.
//
// Threads: every function here is called on the thread that owns the lane (the window's in the
// program), except threadsLeftBehind(), callable anywhere. Jobs run on the lane's own threads,
// named "flimbrel-read", which give way to the window's thread for the processor.
class ReadingLane {
public:
    using Job = std::function<void(const bmp::CancelFlag& cancel)>;
    using JobId = std::uint64_t;

    static constexpr int kPatienceMs = 250;
    static constexpr int kStuckAfterMs = 1000;
    // Threads whose jobs are not stuck, at most; past that the queue waits.
    static constexpr int kMostThreads = 4;
    // Threads of one lane at most, stuck ones included: the last guard, should a caller post
    // stuck reads without end.
    static constexpr int kMostThreadsEver = 64;

    ReadingLane();
    // A lane whose fresh thread takes the queue on once the running job has run for `patience`
    // (zero: whenever newer work comes while a job runs), and whose job is stuck once it has
    // run for `stuckAfter`.
    explicit ReadingLane(std::chrono::milliseconds patience,
                         std::chrono::milliseconds stuckAfter = std::chrono::milliseconds(kStuckAfterMs));
    ~ReadingLane();
    ReadingLane(const ReadingLane&) = delete;
    ReadingLane& operator=(const ReadingLane&) = delete;

    JobId post(Job job);
    // Removes a job that has not started; whether it was there to remove. Whatever it holds
    // goes elsewhere, never on the caller's thread.
    bool drop(JobId job);
    // What post() checks: when the job running has outlasted the lane's patience and others
    // wait, a fresh thread takes the queue on. For an owner that posts nothing for a while
    // but still waits for work queued.
    void serveIfStalled();
    // Drops every job and tells the running one to stop; the destructor then waits briefly.
    // A job posted after it is dropped unrun.
    void stop() noexcept;
    // Drops the jobs not yet started and tells the running one to stop early.
    void clear();
    // No job waiting or running (a job left behind on a slow thread does not count).
    bool idle() const;
    // Threads of the lane not yet ended, slow and stuck ones included.
    int threads() const;

    // Whether any lane has left a thread behind that is still running: the process must not
    // wait for it on its way out.
    static bool threadsLeftBehind();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace flimbrel
