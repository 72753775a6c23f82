#include "ui/playback/beat_timer.h"

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "core/texts.h"
#include "ui/texts.h"

namespace flimbrel {

namespace {

std::chrono::nanoseconds monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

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
    : QObject(parent),
      onTick_(std::move(onTick)),
      ticksSeen_(std::move(ticksSeen)),
      period_(period),
      start_(monotonicNow()),
      batching_(!ticksSeen_())
{
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0)
        throw Exception(texts::kNoTimer);
    if (!arm()) {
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

std::int64_t BeatTimer::currentBeat() const { return (monotonicNow() - start_) / period_; }

bool BeatTimer::armAt(std::int64_t beat, std::int64_t everyBeats)
{
    itimerspec schedule{};
    schedule.it_value = toTimespec(start_ + beat * period_);
    schedule.it_interval = toTimespec(everyBeats * period_);
    return timerfd_settime(fd_, TFD_TIMER_ABSTIME, &schedule, nullptr) == 0;
}

void BeatTimer::runBetweenTicks(const std::function<void()>& command)
{
    catchUp();
    command();
    followTicksSeen();
}

void BeatTimer::followTicksSeen()
{
    const bool batching = !ticksSeen_();
    if (batching == batching_)
        return;
    batching_ = batching;
    if (!catchingUp_)
        (void)arm();
}

void BeatTimer::catchUp()
{
    if (!batching_ || catchingUp_)
        return;
    catchingUp_ = true;
    const std::int64_t now = currentBeat();
    // A tick may make the ticks visible again (playback started without a command); the
    // beats still owed are then dropped, like any late beats, rather than played in a burst.
    while (batching_ && nextBeat_ <= now) {
        ++nextBeat_;
        onTick_();
        followTicksSeen();
    }
    if (nextBeat_ <= now) {
        beatsMissed_ += now + 1 - nextBeat_;
        nextBeat_ = now + 1;
    }
    catchingUp_ = false;
    (void)arm();
}

bool BeatTimer::arm()
{
    // Only the first arming may fail (the constructor reports it); re-arming an armed timerfd
    // cannot fail for a valid time, and if it ever did, the old schedule would simply stay.
    if (batching_)
        return armAt(nextBeat_ + kBatchBeats - 1, kBatchBeats);
    return armAt(nextBeat_, 1);
}

void BeatTimer::serve()
{
    std::uint64_t expirations = 0;
    if (::read(fd_, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations))
        return;
    if (batching_) {
        catchUp();
        return;
    }
    const std::int64_t now = currentBeat();
    if (now < nextBeat_)
        return;
    beatsMissed_ += now - nextBeat_;
    nextBeat_ = now + 1;
    onTick_();
    followTicksSeen();
}

}  // namespace flimbrel
