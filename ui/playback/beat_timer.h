#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>

#include "core/beat_service.h"

class QSocketNotifier;

namespace flimbrel {

// Wakes the window's thread on the beat and runs the tick steps it owes (see BeatService). The
// kernel keeps the time: a timerfd armed on absolute times of the monotonic clock, watched
// by the event loop, so a late wake-up loses no beats. A plain 1 ms QTimer restarts its
// interval from the moment it was served and loses every late wake-up.
class BeatTimer : public QObject {
    Q_OBJECT

public:
    // `ticksSeen` tells whether a tick step has a visible effect now; the timer asks it after
    // every wake-up and every catchUp(), and wakes for each beat or for each batch accordingly.
    // Throws flimbrel::Exception("Not enough timers available") when no timer can be had.
    BeatTimer(std::chrono::microseconds period, std::function<void()> onTick, std::function<bool()> ticksSeen,
              QObject* parent = nullptr);
    ~BeatTimer() override;

    BeatTimer(const BeatTimer&) = delete;
    BeatTimer& operator=(const BeatTimer&) = delete;

    // Runs the tick steps owed now.
    void catchUp();
    // Before a command: while ticks only count, runs the ones owed, so that the command sees
    // an up-to-date count. While they are seen, the user's command comes first, as input
    // comes before a timer's message on a busy desktop; the owed ticks follow at once.
    void catchUpBeforeCommand();
    // Wakes for each beat or each batch, as ticksSeen says now: call after anything that may
    // have started or stopped playback.
    void followTicksSeen();

    std::int64_t beatsMissed() const { return service_.beatsMissed(); }

private:
    void serve();
    bool arm(TimePoint first, std::chrono::nanoseconds every);

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    BeatService service_;
};

}  // namespace flimbrel
