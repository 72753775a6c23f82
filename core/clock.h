#pragma once

#include <chrono>
#include <functional>

namespace flimbrel {

// The program's time: monotonic, never set back by the user or the network.
using SteadyClock = std::chrono::steady_clock;
using TimePoint = SteadyClock::time_point;

// Where a part that depends on time reads it: the real clock in the program, a test's own
// hand in tests, so that no test waits for time to pass.
using Clock = std::function<TimePoint()>;

inline TimePoint realNow() { return SteadyClock::now(); }

}  // namespace flimbrel
