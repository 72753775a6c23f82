/*
 * Splits the time a watched thread was held into running, waiting for a CPU and asleep, using
 * counters read from /proc. The process ids are read and the handles opened first, and a baseline
 * is taken. Then one thread posts numbered samples with the counters at that moment, another
 * tallies system calls against the oldest sample still unhandled, and the watched thread closes
 * each sample and keeps the long holds. The three meet in a ring of slots, guarded by two atomic
 * sequence numbers instead of a lock. The text reports are built from the kept holds and the
 * baseline.
 */
#include "bench/win/hold_watch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace flimbrel::bench {

namespace {

HANDLE openProc(const std::string& path)
{
    // Failure comes back as INVALID_HANDLE_VALUE, not null, so callers compare with that.
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       0, nullptr);
}

// A /proc file is made anew on each read from its start; any thread may read it by handle.
std::string readFromStart(HANDLE file)
{
    char text[256];
    // The zeroed OVERLAPPED gives offset 0 for this read, so a handle kept open yields fresh text
    // each time without a seek.
    OVERLAPPED at{};
    DWORD got = 0;
    if (!ReadFile(file, text, sizeof text - 1, &got, &at))
        return {};
    // Built from the byte count, since ReadFile adds no terminator.
    return std::string(text, got);
}

constexpr const char* kNotRead =
    "the scheduler's counters are not read: no process ids (FLIMBREL_WATCH_FILE, bench/win/x_side.sh)";

double ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

}  // namespace

HoldWatch::~HoldWatch()
{
    // Only handles that opened are put in the list, so these need no check, unlike the system call
    // handle.
    for (const Counted& one : counted_)
        CloseHandle(one.schedstat);
    if (syscall_ != INVALID_HANDLE_VALUE)
        CloseHandle(syscall_);
}

std::array<HoldWatch::Counters, HoldWatch::kCounted> HoldWatch::counters() const
{
    // Entries past the counted processes stay zero, so differences between two readings are zero
    // for them too.
    std::array<Counters, kCounted> read{};
    for (std::size_t index = 0; index < counted_.size(); ++index) {
        // "ON_CPU_NS WAITING_NS TIMESLICES"
        const std::string text = readFromStart(counted_[index].schedstat);
        char* rest = nullptr;
        // Parsing stops at the space after the first number, and `rest` then points at the second:
        // "5000 700 3" gives 5000 and 700.
        read[index].onCpuNs = std::strtoll(text.c_str(), &rest, 10);
        read[index].waitingNs = std::strtoll(rest, nullptr, 10);
    }
    return read;
}

HoldWatch::Seen HoldWatch::current(int& other) const
{
    // "running" for a runnable thread (on a CPU or waiting for one), else "-1 SP PC" outside a
    // system call, or "NUMBER ARG0 ...": x86-64's numbers.
    const std::string text = readFromStart(syscall_);
    // This word has no number to parse, so it is tested before the switch.
    if (text.rfind("running", 0) == 0)
        return kRunning;
    switch (std::strtol(text.c_str(), nullptr, 10)) {
        case -1:
            return kPreempted;
        case 0:  // read: Wine's server answers each request on a pipe
            return kRead;
        case 7:    // poll
        case 271:  // ppoll
            return kPoll;
        case 232:  // epoll_wait
        case 281:  // epoll_pwait
            return kEpoll;
        case 202:  // futex: a lock another thread holds
            return kFutex;
        case 1:   // write
        case 20:  // writev
        case 46:  // sendmsg
        case 47:  // recvmsg
            return kSocket;
        default:
            // Set only here, so the caller's -1 survives for the kinds that have a name of their
            // own.
            other = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
            return kOther;
    }
}

void HoldWatch::posting(std::int64_t sequence, std::int64_t stampNs)
{
    if (!available())
        return;
    // Sequence numbers wrap around the ring: sample 4097 uses slot 1 again, which is why its old
    // tallies are cleared below.
    Slot& slot = slots_[static_cast<std::size_t>(sequence) % kSlots];
    const std::array<Counters, kCounted> now = counters();
    for (auto& seen : slot.seen)
        seen.store(0, std::memory_order_relaxed);
    slot.lastOther.store(-1, std::memory_order_relaxed);
    for (std::size_t index = 0; index < kCounted; ++index) {
        slot.onCpuNs[index].store(now[index].onCpuNs, std::memory_order_relaxed);
        slot.waitingNs[index].store(now[index].waitingNs, std::memory_order_relaxed);
    }
    slot.stampNs.store(stampNs, std::memory_order_relaxed);
    // Published last, with release: an observer that sees this number also sees the slot's stamp
    // and cleared tallies.
    posted_.store(sequence, std::memory_order_release);
}

void HoldWatch::observe(std::int64_t nowNs)
{
    if (!available())
        return;
    // Samples are handled in order, so the one after the last handled is the oldest waiting. At
    // the start both numbers are -1, so 0 > -1 and nothing is tallied.
    const std::int64_t oldest = handled_.load(std::memory_order_acquire) + 1;
    if (oldest > posted_.load(std::memory_order_acquire))
        return;
    Slot& slot = slots_[static_cast<std::size_t>(oldest) % kSlots];
    if (nowNs - slot.stampNs.load(std::memory_order_relaxed) < 2'000'000)
        return;
    int other = -1;
    // The tally goes to the sample that began the hold, the same slot from which the hold is later
    // kept.
    slot.seen[current(other)].fetch_add(1, std::memory_order_relaxed);
    if (other >= 0)
        slot.lastOther.store(other, std::memory_order_relaxed);
}

void HoldWatch::handled(std::int64_t sequence, std::int64_t heldNs)
{
    if (!available())
        return;
    const Slot& slot = slots_[static_cast<std::size_t>(sequence) % kSlots];
    const std::int64_t stampNs = slot.stampNs.load(std::memory_order_relaxed);
    // The samples posted during a hold are handled right after its first: one hold, kept once.
    if (heldNs > kReportedNs && stampNs >= lastHoldEndNs_) {
        // A sample stamped at 100 ms and held 12 ms ends the hold at 112 ms. One stamped at 103 ms
        // was also held over 8 ms, but falls before that end and is not kept again.
        lastHoldEndNs_ = stampNs + heldNs;
        const std::array<Counters, kCounted> now = counters();
        Hold hold;
        hold.heldNs = heldNs;
        for (std::size_t index = 0; index < kCounted; ++index) {
            // The slot has the counters from when the sample was posted, so the difference covers
            // just this hold.
            hold.spent[index].onCpuNs =
                now[index].onCpuNs - slot.onCpuNs[index].load(std::memory_order_relaxed);
            hold.spent[index].waitingNs =
                now[index].waitingNs - slot.waitingNs[index].load(std::memory_order_relaxed);
        }
        for (std::size_t kind = 0; kind < kSeenKinds; ++kind)
            hold.seen[kind] = slot.seen[kind].load(std::memory_order_relaxed);
        hold.other = slot.lastOther.load(std::memory_order_relaxed);
        holds_.push_back(hold);
    }
    // Advanced for short holds too, and only after the slot has been read, so the observer moves
    // on to the next sample.
    handled_.store(sequence, std::memory_order_release);
}

// Must finish before the other threads start: it fills the list and the handles, which they read
// without a lock.
void HoldWatch::begin()
{
    const char* file = std::getenv("FLIMBREL_WATCH_FILE");
    std::string named;
    for (int tries = 0; file && named.empty() && tries < 100; ++tries) {
        // The file is opened anew on each try, as it may not exist yet; 100 tries 50 ms apart make
        // the 5 s.
        std::getline(std::ifstream(std::string("Z:") + file), named);
        if (named.empty())
            Sleep(50);
    }
    std::istringstream entries(named);
    for (std::string entry; entries >> entry && counted_.size() < kCounted;) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = entry.substr(0, equals);
        const std::string pid = entry.substr(equals + 1);
        // A process's first thread has the process's own id, hence the same number twice:
        // "window=1234" gives Z:\proc\1234\task\1234\.
        const std::string thread = "Z:\\proc\\" + pid + "\\task\\" + pid + "\\";
        if (counted_.empty() && name != "window")
            return;  // the window's thread comes first, or nothing is counted
        const HANDLE schedstat = openProc(thread + "schedstat");
        if (schedstat == INVALID_HANDLE_VALUE)
            continue;
        counted_.push_back({name == "window" ? "the window's thread" : name, schedstat});
        if (name == "window")
            syscall_ = openProc(thread + "syscall");
    }
    // The baseline that the shares are later measured from.
    begun_ = counters();
}

std::string HoldWatch::shares(double seconds) const
{
    if (!available())
        return kNotRead;
    const std::array<Counters, kCounted> now = counters();
    std::string line;
    for (std::size_t index = 0; index < counted_.size(); ++index) {
        char part[160];
        // Nanoseconds over 1e9 and times 100 is a division by 1e7: 2.5e9 ns in 5 s is 250 / 5 =
        // 50%.
        std::snprintf(part, sizeof part, "%s%s on a CPU %.1f%% of the time, waiting for a CPU %.1f%%",
                      index > 0 ? "; " : "", counted_[index].name.c_str(),
                      static_cast<double>(now[index].onCpuNs - begun_[index].onCpuNs) / 1e7 / seconds,
                      static_cast<double>(now[index].waitingNs - begun_[index].waitingNs) / 1e7 / seconds);
        line += part;
    }
    return line;
}

std::string HoldWatch::split(const Hold& hold) const
{
    const Counters& own = hold.spent[0];
    char line[512];
    // Asleep is what remains of the hold: 12 ms held, 3 on a CPU and 4 waiting leave 5.
    int used = std::snprintf(line, sizeof line, "%.1f ms: on a CPU %.1f, waiting for a CPU %.1f, asleep %.1f",
                             ms(hold.heldNs), ms(own.onCpuNs), ms(own.waitingNs),
                             ms(hold.heldNs - own.onCpuNs - own.waitingNs));
    for (std::size_t index = 1; index < counted_.size(); ++index)
        used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used),
                              "; %s on a CPU %.1f, waiting %.1f", counted_[index].name.c_str(),
                              ms(hold.spent[index].onCpuNs), ms(hold.spent[index].waitingNs));
    std::snprintf(
        line + used, sizeof line - static_cast<std::size_t>(used),
        "; seen runnable %d, preempted %d, in read %d, poll %d, epoll %d, futex %d, write/socket %d, "
        "other %d (%d)",
        hold.seen[kRunning], hold.seen[kPreempted], hold.seen[kRead], hold.seen[kPoll], hold.seen[kEpoll],
        hold.seen[kFutex], hold.seen[kSocket], hold.seen[kOther], hold.other);
    return line;
}

std::vector<std::string> HoldWatch::report(std::size_t most) const
{
    if (!available())
        return {kNotRead};
    // A copy is sorted, so the kept holds stay in the order they happened.
    std::vector<Hold> sorted = holds_;
    std::sort(sorted.begin(), sorted.end(),
              [](const Hold& one, const Hold& other) { return one.heldNs > other.heldNs; });
    // The sum's last unnamed call stays -1, as call numbers can't be added up.
    Hold sum;
    for (const Hold& hold : sorted) {
        sum.heldNs += hold.heldNs;
        for (std::size_t index = 0; index < kCounted; ++index) {
            sum.spent[index].onCpuNs += hold.spent[index].onCpuNs;
            sum.spent[index].waitingNs += hold.spent[index].waitingNs;
        }
        for (std::size_t kind = 0; kind < kSeenKinds; ++kind)
            sum.seen[kind] += hold.seen[kind];
    }
    std::vector<std::string> lines{std::to_string(sorted.size()) + " over " +
                                   std::to_string(kReportedNs / 1'000'000) + " ms, in all " + split(sum)};
    for (std::size_t index = 0; index < std::min(most, sorted.size()); ++index)
        lines.push_back(split(sorted[index]));
    return lines;
}

}  // namespace flimbrel::bench
