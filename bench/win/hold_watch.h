// What the window's thread did while it was held, as Linux saw it. Under Wine a Windows thread
// is a Linux thread, and Wine's Z: drive reaches /proc: the thread's scheduler counters
// (schedstat: time on a CPU, time runnable but waiting for one) split each hold's wall time
// into work, waiting for a CPU and asleep; and while a hold lasts, the sampler reads the
// thread's current system call every millisecond, which tells what an asleep thread waits in.
// Wine's server opens the files, so /proc/self would name the server: the Linux side writes
// the process ids into the file FLIMBREL_WATCH_FILE names, "window=PID" (the window's thread
// is the process's first) and others ("wineserver=PID Xvfb=PID"), whose first threads'
// counters are split over the same holds. Without that file nothing is told.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace flimbrel::bench {

class HoldWatch {
public:
    HoldWatch() = default;
    ~HoldWatch();
    HoldWatch(const HoldWatch&) = delete;
    HoldWatch& operator=(const HoldWatch&) = delete;

    bool available() const { return !counted_.empty(); }

    // On the sampler's thread, just before it posts sample `sequence` stamped `stampNs`.
    void posting(std::int64_t sequence, std::int64_t stampNs);
    // On an observer's thread every millisecond: while the oldest sample not yet handled has
    // waited over 2 ms, tallies the system call the watched thread is in.
    void observe(std::int64_t nowNs);
    // On the watched thread as it handles sample `sequence` after `heldNs`: holds over
    // `kReportedNs` are kept with their split, each once (not again for the samples that
    // queued behind it).
    void handled(std::int64_t sequence, std::int64_t heldNs);

    // As the measured time begins (waits up to 5 s for the file to be written), and after it:
    // the share of `seconds` each counted thread spent on a CPU and waiting for one.
    void begin();
    std::string shares(double seconds) const;

    static constexpr std::int64_t kReportedNs = 8'000'000;
    // The kept holds' sums, then the `most` longest, one line each.
    std::vector<std::string> report(std::size_t most) const;

private:
    // The window's thread first, then the processes FLIMBREL_WATCH names.
    static constexpr std::size_t kCounted = 3;
    struct Counted {
        std::string name;
        HANDLE schedstat;
    };
    struct Counters {
        std::int64_t onCpuNs = 0;
        std::int64_t waitingNs = 0;
    };
    enum Seen { kRunning, kPreempted, kRead, kPoll, kEpoll, kFutex, kSocket, kOther, kSeenKinds };
    struct Slot {
        std::atomic<std::int64_t> stampNs{0};
        std::array<std::atomic<std::int64_t>, kCounted> onCpuNs{};
        std::array<std::atomic<std::int64_t>, kCounted> waitingNs{};
        std::array<std::atomic<int>, kSeenKinds> seen{};
        std::atomic<int> lastOther{-1};
    };
    struct Hold {
        std::int64_t heldNs = 0;
        std::array<Counters, kCounted> spent{};
        std::array<int, kSeenKinds> seen{};
        int other = -1;
    };
    static constexpr std::size_t kSlots = 4096;

    std::array<Counters, kCounted> counters() const;
    Seen current(int& other) const;
    std::string split(const Hold& hold) const;

    std::vector<Counted> counted_;
    HANDLE syscall_ = INVALID_HANDLE_VALUE;
    std::array<Slot, kSlots> slots_;
    std::atomic<std::int64_t> posted_{-1};
    std::atomic<std::int64_t> handled_{-1};
    std::vector<Hold> holds_;  // the watched thread's
    std::int64_t lastHoldEndNs_ = 0;
    std::array<Counters, kCounted> begun_{};
};

}  // namespace flimbrel::bench
