#include "win/beat_timer.h"

#include "engine/texts.h"
#include "error/exception.h"

namespace flimbrel::win {

BeatTimer::BeatTimer(std::chrono::nanoseconds period, std::function<void()> onTick,
                     std::function<bool()> ticksSeen, Clock clock)
    : service_(
          period, std::move(onTick), std::move(ticksSeen),
          // One-shot: the next due time is asked of the beat at every wake-up.
          [this, clock](TimePoint first, std::chrono::nanoseconds /*every*/) {
              return timer_.armAt(first, clock());
          },
          clock)
{
    if (!service_.arm())
        throw Exception(texts::kNoTimer);
}

void BeatTimer::serve()
{
    service_.catchUp();
    (void)service_.arm();
}

void BeatTimer::serveIfSignalled()
{
    if (timer_.takeSignal())
        serve();
}

}  // namespace flimbrel::win
