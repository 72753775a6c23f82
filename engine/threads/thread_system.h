#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "error/exception.h"

namespace flimbrel {

// The one place where the program starts a thread. Every thread is named after its job, counted
// while it runs, and joined here once it has ended: none is detached. A thread still running
// when the process ends (a read stuck in the kernel) is simply never joined, since the records
// live as long as the process.
//
// Threads at work (not stuck in a read) are capped for the whole program: a lane asks for a
// counted thread and waits its turn when the cap is reached. A thread whose job is stuck leaves
// the cap, so reads that never return hold up none of the others; the last guard on all threads
// together is kMostThreads.
class ThreadSystem {
public:
    // Threads at work at once, the whole program's lanes together.
    static constexpr int kMostAtWork = 8;
    // Threads of any kind at once: past this even a lane's stuck reads wait.
    static constexpr int kMostThreads = 2048;

    enum class Priority { Normal, GiveWay };

    // Starts `work` on a thread called `name` (at most 15 characters shown). Throws
    // ThreadRefused, with nothing started and `work` destroyed on the caller's thread, when
    // the system will not give one.
    static void start(const char* name, Priority priority, std::function<void()> work);

    // A worker's place in the cap, held until its thread ends or its job is stuck.
    struct CapPlace {
        std::atomic<bool> held{false};
    };

    // As start(), for a lane's worker: counted against kMostAtWork through `place` until
    // leaveCap(place) or the thread's end. Returns false, starting nothing, when the cap is
    // reached.
    static bool startAtWork(const char* name, Priority priority, const std::shared_ptr<CapPlace>& place,
                            std::function<void()> work);
    // A worker's job is stuck: it no longer holds a place in the cap. Only the first call counts.
    static void leaveCap(CapPlace& place);

    // Whether the system gives `count` threads at once now: each is started, and all end
    // together. For a program that cannot go on without them, before it depends on them.
    static bool canStartAtOnce(int count);

    // Lowers or restores the guard on all threads together (kMostThreads); returns the one
    // before. For tests of what the program does when the system refuses a thread.
    static int limitThreads(int most);

    // Threads started and not yet ended.
    static int running();
    // Counted workers not stuck.
    static int atWork();
};

// A thread the system would not give: what was refused and for which job.
class ThreadRefused : public Exception {
public:
    explicit ThreadRefused(const std::string& job);
};

// The platform's part, one file per platform: naming the calling thread and lowering its
// priority, so that a reader's work gives way to the window's thread.
void nameThisThread(const char* name) noexcept;
void giveWayToWindow() noexcept;

}  // namespace flimbrel
