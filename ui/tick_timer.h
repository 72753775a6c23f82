#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>

class QSocketNotifier;

namespace flimbrel {

// A millisecond tick on an absolute beat. A plain 1 ms QTimer restarts its interval from the
// moment it was served, so every late wake-up is lost time (about 910 ticks a second here).
// The kernel keeps this beat; a tick served late runs once, and missed beats are dropped
// rather than delivered in a burst.
class TickTimer : public QObject {
    Q_OBJECT

public:
    // Throws flimbrel::Exception("Not enough timers available") when no timer can be had.
    TickTimer(std::chrono::microseconds interval, std::function<void()> onTick,
              QObject* parent = nullptr);
    ~TickTimer() override;

    TickTimer(const TickTimer&) = delete;
    TickTimer& operator=(const TickTimer&) = delete;

    std::int64_t ticksHandled() const { return ticksHandled_; }
    std::int64_t beatsMissed() const { return beatsMissed_; }

private:
    void serve();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> onTick_;
    std::int64_t ticksHandled_ = 0;
    std::int64_t beatsMissed_ = 0;
};

}  // namespace flimbrel
