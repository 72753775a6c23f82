#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>

class QSocketNotifier;

namespace flimbrel {

// A tick on an absolute beat of a fixed period. A plain 1 ms QTimer restarts its interval from
// the moment it was served, so every late wake-up is lost time (about 910 ticks a second
// here). Here the kernel keeps the beat; a tick served late runs once, and beats that passed
// meanwhile are dropped rather than delivered in a burst.
//
// While the owner says its ticks have no visible effect (playback stopped: the tick step only
// counts), waking a thousand times a second would cost more than the work; the source then
// wakes every kBatchBeats beats and runs the ticks of the beats that passed. The owner calls
// catchUp() before handling anything else, so no command ever sees a stale count.
class TickTimer : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t kBatchBeats = 25;

    // Throws flimbrel::Exception("Not enough timers available") when no timer can be had.
    TickTimer(std::chrono::microseconds period, std::function<void()> onTick, QObject* parent = nullptr);
    ~TickTimer() override;

    TickTimer(const TickTimer&) = delete;
    TickTimer& operator=(const TickTimer&) = delete;

    void setBatching(bool batching);
    // Runs the ticks of the beats that passed while batching.
    void catchUp();

    std::int64_t ticksHandled() const { return ticksHandled_; }
    std::int64_t beatsMissed() const { return beatsMissed_; }

private:
    void serve();
    std::int64_t currentBeat() const;
    void arm();
    bool armAt(std::int64_t beat, std::int64_t everyBeats);

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> onTick_;
    std::chrono::nanoseconds period_;
    std::chrono::nanoseconds start_;  // the time of beat 0 on the monotonic clock
    std::int64_t nextBeat_ = 1;
    bool batching_ = false;
    bool catchingUp_ = false;
    std::int64_t ticksHandled_ = 0;
    std::int64_t beatsMissed_ = 0;
};

}  // namespace flimbrel
