#pragma once

#include <cstdint>
#include <string>

#include "core/frame_list.h"

namespace flimbrel {

// What playback needs of the window. Any of the setters may throw flimbrel::Exception;
// the step that called it then ends there, with its earlier effects kept.
class PlaybackControls {
public:
    virtual ~PlaybackControls() = default;

    virtual int speed() const = 0;  // the divisor: a due tick every speed() ticks
    virtual void setSpeed(int position) = 0;
    virtual bool loopChecked() const = 0;
    virtual void setProgressMax(int maximum) = 0;
    virtual void setProgressPosition(int position) = 0;
    virtual void setDeleteEnabled(bool enabled) = 0;
    virtual void showFrame(const std::string& path) = 0;
    virtual void clearImage() = 0;
};

inline constexpr int kDefaultSpeed = 12;

// Turns timer ticks into frame steps: Play, Stop, the playback half of a reset, and the tick step.
class Sequencer {
public:
    explicit Sequencer(PlaybackControls& controls) : controls_(controls) {}

    void play(const FrameList& frames);
    void stop();
    // Everything a program reset does besides emptying the frame list.
    void reset();
    void tick(const FrameList& frames);

    std::int64_t TickCount() const { return tickCount_; }
    int FrameIndex() const { return frameIndex_; }
    bool Playing() const { return playing_; }
    int FrameCount() const { return frameCount_; }

    // Whether the next tick step will be a due tick, at the speed set now.
    bool nextTickIsDue() const;

private:
    int divisor() const;

    PlaybackControls& controls_;
    // 64-bit: at 1000 ticks a second a 32-bit count would overflow within a month.
    std::int64_t tickCount_ = 0;
    int frameIndex_ = 0;  // index of the frame last stepped to
    bool playing_ = false;
    int frameCount_ = 0;  // list length when Play was last pressed
};

// Runs the tick step through `tickStep` until a due tick has run, for callers that step
// playback frame by frame. Runs none while playback is stopped.
template <class TickStep>
void tickUntilDue(const Sequencer& sequencer, TickStep&& tickStep)
{
    while (sequencer.Playing()) {
        const bool due = sequencer.nextTickIsDue();
        tickStep();
        if (due)
            return;
    }
}

}  // namespace flimbrel
