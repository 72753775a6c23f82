#pragma once

#include <QTimer>
#include <algorithm>
#include <chrono>

namespace flimbrel::bench {

// The longest the window's thread went without serving a 1 ms timer while this lived: how long
// it was held by anything (a tick, a paint, a report) from the user's point of view.
class Watchdog {
public:
    Watchdog()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = std::chrono::steady_clock::now();
            longest_ = std::max(longest_, std::chrono::duration<double, std::milli>(now - last_).count());
            last_ = now;
        });
        timer_.start(1);
    }
    double longestMs() const { return longest_; }

private:
    QTimer timer_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    double longest_ = 0;
};

}  // namespace flimbrel::bench
