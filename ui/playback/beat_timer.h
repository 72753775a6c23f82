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
// While the owner's ticks have no visible effect (playback stopped: the tick step only
// counts), waking a thousand times a second would cost more than the work; the source then
// wakes every kBatchBeats beats and runs the ticks of the beats that passed. It asks the
// owner after every tick and every command it runs. Commands run through runBetweenTicks(),
// so no command ever sees a stale count.
class BeatTimer : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t kBatchBeats = 25;

    // `ticksSeen` tells whether a tick has a visible effect now.
    // Throws flimbrel::Exception("Not enough timers available") when no timer can be had.
    BeatTimer(std::chrono::microseconds period, std::function<void()> onTick, std::function<bool()> ticksSeen,
              QObject* parent = nullptr);
    ~BeatTimer() override;

    BeatTimer(const BeatTimer&) = delete;
    BeatTimer& operator=(const BeatTimer&) = delete;

    // Runs a command with the tick count brought up to date; afterwards, as the command
    // may have started or stopped playback, asks again whether ticks are seen.
    void runBetweenTicks(const std::function<void()>& command);
    // Runs the ticks of the beats that passed while batching.
    void catchUp();

    std::int64_t beatsMissed() const { return beatsMissed_; }

private:
    void serve();
    void followTicksSeen();
    std::int64_t currentBeat() const;
    bool arm();
    bool armAt(std::int64_t beat, std::int64_t everyBeats);

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> onTick_;
    std::function<bool()> ticksSeen_;
    std::chrono::nanoseconds period_;
    std::chrono::nanoseconds start_;  // the time of beat 0 on the monotonic clock
    std::int64_t nextBeat_ = 1;
    bool batching_ = false;
    bool catchingUp_ = false;
    std::int64_t beatsMissed_ = 0;
};

}  // namespace flimbrel
