#include "ui/playback/beat_timer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "error/exception.h"
#include "ui/texts.h"

namespace flimbrel {

namespace {

// steady_clock is CLOCK_MONOTONIC here, so its time points are the timerfd's absolute times.
timespec toTimespec(std::chrono::nanoseconds duration)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    timespec value{};
    value.tv_sec = static_cast<time_t>(seconds.count());
    value.tv_nsec = static_cast<long>((duration - seconds).count());
    return value;
}

}  // namespace

BeatTimer::BeatTimer(std::chrono::microseconds period, std::function<void()> onTick,
                     std::function<bool()> ticksSeen, QObject* parent)
    : QObject(parent), onTick_(std::move(onTick)), ticksSeen_(std::move(ticksSeen)), beat_(period, realNow())
{
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0)
        throw Exception(texts::kNoTimer);
    if (!arm(ticksSeen_())) {
        ::close(fd_);
        throw Exception(texts::kNoTimer);
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &BeatTimer::serve);
}

BeatTimer::~BeatTimer()
{
    delete notifier_;
    ::close(fd_);
}

bool BeatTimer::arm(bool ticksSeen)
{
    // Periodic from the next wake-up, so that a steady beat needs no system call to re-arm:
    // the kernel's schedule and the beat's stay the same whatever was served in between.
    const std::int64_t every = ticksSeen ? 1 : Beat::kBatchBeats;
    itimerspec schedule{};
    schedule.it_value = toTimespec(beat_.nextWake(ticksSeen).time_since_epoch());
    schedule.it_interval = toTimespec(every * beat_.period());
    armedForEveryBeat_ = ticksSeen;
    return timerfd_settime(fd_, TFD_TIMER_ABSTIME, &schedule, nullptr) == 0;
}

void BeatTimer::followTicksSeen()
{
    const bool seen = ticksSeen_();
    // Re-arming an armed timerfd with a valid time cannot fail; if it ever did, the old
    // schedule would simply stay.
    if (seen != armedForEveryBeat_)
        (void)arm(seen);
}

void BeatTimer::catchUp()
{
    // A tick step that runs an event loop of its own may wake the timer again meanwhile.
    if (catchingUp_)
        return;
    catchingUp_ = true;
    for (std::int64_t owed = beat_.takeOwed(realNow()); owed > 0; --owed)
        onTick_();
    catchingUp_ = false;
}

void BeatTimer::catchUpBeforeCommand()
{
    if (!armedForEveryBeat_)
        catchUp();
}

void BeatTimer::serve()
{
    std::uint64_t expirations = 0;
    if (::read(fd_, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations))
        return;
    catchUp();
    followTicksSeen();
}

}  // namespace flimbrel
