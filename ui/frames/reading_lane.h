#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "bmp/decoder.h"

namespace flimbrel {

// A worker thread for reads that may block in the kernel for as long as the storage likes (a
// network share, a sleeping disk, a mount that stopped answering). Jobs run one at a time, in
// the order posted. Nothing here ever waits for a job: a job stuck for longer than kStuckAfter
// while others wait is left to its thread, and a fresh thread takes the queue on (at most
// kMostThreads at once; past that the queue waits). Destroying the lane never waits for a
// stuck read either: its thread is left behind and ends when the kernel lets it go, or with
// the process. Its functions are called on the thread that owns the lane (the window's in the
// program) and never wait for a job; jobs run on the lane's own threads, named
// "flimbrel-read", which give way to the window's thread for the processor.
class ReadingLane {
public:
    using Job = std::function<void(const bmp::CancelFlag& cancel)>;

    static constexpr int kStuckAfterMs = 2000;
    static constexpr int kMostThreads = 4;

    ReadingLane();
    // A lane that leaves its running job to its thread once that job has run for `stuckAfter`
    // when the next is posted (zero: whenever newer work comes while it runs).
    explicit ReadingLane(std::chrono::milliseconds stuckAfter);
    ~ReadingLane();
    ReadingLane(const ReadingLane&) = delete;
    ReadingLane& operator=(const ReadingLane&) = delete;

    void post(Job job);
    // Drops every job and tells the running one to stop; the destructor then waits briefly.
    // A job posted after it is dropped unrun.
    void stop() noexcept;
    // Drops the jobs not yet started and tells the running one to stop early.
    void clear();
    // No job waiting or running (a job left behind on a stuck thread does not count).
    bool idle() const;

    // Whether any lane has left a thread behind that is still running: the process must not
    // wait for it on its way out.
    static bool threadsLeftBehind();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace flimbrel
