#include "win/paced_progress.h"

namespace flimbrel::win {

PacedProgress::PacedProgress(std::function<void(int)> move, std::function<std::chrono::nanoseconds()> refresh,
                             Clock clock)
    : move_(std::move(move)), refresh_(std::move(refresh)), clock_(std::move(clock))
{
}

void PacedProgress::set(int position)
{
    newest_ = position;
    // A position the bar already shows costs no slot (a slow speed moves it less than once a
    // refresh, and then every move goes at once).
    waiting_ = position != shown_;
    if (waiting_)
        moveIfDue();
}

void PacedProgress::moveIfDue()
{
    if (!waiting_)
        return;
    const TimePoint now = clock_();
    if (slots_.earliest(now) <= now)
        move(now);
}

void PacedProgress::moveNow()
{
    if (waiting_)
        move(clock_());
}

void PacedProgress::move(TimePoint now)
{
    waiting_ = false;
    shown_ = newest_;
    // The window may have moved to another monitor since.
    slots_.setRefresh(refresh_());
    slots_.used(now);
    move_(newest_);
}

}  // namespace flimbrel::win
