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
    : QObject(parent),
      service_(period, std::move(onTick), std::move(ticksSeen),
               [this](TimePoint first, std::chrono::nanoseconds every) { return arm(first, every); })
{
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0)
        throw Exception(texts::kNoTimer);
    if (!service_.arm()) {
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

bool BeatTimer::arm(TimePoint first, std::chrono::nanoseconds every)
{
    // Periodic from the next wake-up, so that a steady beat needs no system call to re-arm:
    // the kernel's schedule and the beat's stay the same whatever was served in between.
    itimerspec schedule{};
    schedule.it_value = toTimespec(first.time_since_epoch());
    schedule.it_interval = toTimespec(every);
    return timerfd_settime(fd_, TFD_TIMER_ABSTIME, &schedule, nullptr) == 0;
}

void BeatTimer::followTicksSeen() { service_.followTicksSeen(); }

void BeatTimer::catchUp() { service_.catchUp(); }

void BeatTimer::catchUpBeforeCommand() { service_.catchUpBeforeCommand(); }

void BeatTimer::serve()
{
    std::uint64_t expirations = 0;
    if (::read(fd_, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations))
        return;
    service_.catchUp();
    service_.followTicksSeen();
}

}  // namespace flimbrel
