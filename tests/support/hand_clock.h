#pragma once

#include <chrono>

#include "core/clock.h"

namespace flimbrel::test {

// Time that moves only when the test says so.
class HandClock {
public:
    Clock clock()
    {
        return [this] { return now_; };
    }
    void advance(std::chrono::milliseconds by) { now_ += by; }

private:
    TimePoint now_ = TimePoint{} + std::chrono::hours(1);
};

}  // namespace flimbrel::test
