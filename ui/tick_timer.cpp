#include "ui/tick_timer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "core/error.h"

namespace flimbrel {

namespace {

timespec toTimespec(std::chrono::nanoseconds duration)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    timespec value{};
    value.tv_sec = static_cast<time_t>(seconds.count());
    value.tv_nsec = static_cast<long>((duration - seconds).count());
    return value;
}

}  // namespace

TickTimer::TickTimer(std::chrono::microseconds interval, std::function<void()> onTick, QObject* parent)
    : QObject(parent), onTick_(std::move(onTick))
{
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0)
        throw Exception("Not enough timers available");
    itimerspec spec{};
    spec.it_interval = toTimespec(interval);
    spec.it_value = spec.it_interval;
    if (timerfd_settime(fd_, 0, &spec, nullptr) != 0) {
        ::close(fd_);
        throw Exception("Not enough timers available");
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TickTimer::serve);
}

TickTimer::~TickTimer()
{
    delete notifier_;
    ::close(fd_);
}

void TickTimer::serve()
{
    std::uint64_t expirations = 0;
    if (::read(fd_, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations))
        return;
    if (expirations > 1)
        beatsMissed_ += static_cast<std::int64_t>(expirations - 1);
    ++ticksHandled_;
    onTick_();
}

}  // namespace flimbrel
