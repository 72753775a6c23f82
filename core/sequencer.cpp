#include "core/sequencer.h"

namespace flimbrel {

void Sequencer::play(const FrameList& frames)
{
    frameCount_ = frames.count();
    controls_.setProgressMax(frameCount_ - 1);  // an empty list fails here, before playback starts
    frameIndex_ = 0;
    playing_ = true;
    controls_.setDeleteEnabled(false);
}

void Sequencer::stop()
{
    playing_ = false;
    controls_.setDeleteEnabled(true);
}

void Sequencer::reset()
{
    controls_.clearImage();
    controls_.setSpeed(kDefaultSpeed);
    controls_.setProgressPosition(0);
    controls_.setDeleteEnabled(true);
    playing_ = false;
}

int Sequencer::divisor() const
{
    // The slider never goes below 2; a lower divisor from elsewhere must not divide by zero.
    const int speed = controls_.speed();
    return speed < 1 ? 1 : speed;
}

bool Sequencer::nextTickIsDue() const { return playing_ && (tickCount_ + 1) % divisor() == 0; }

void Sequencer::tick(const FrameList& frames)
{
    ++tickCount_;
    if (!playing_ || tickCount_ % divisor() != 0)
        return;

    controls_.setProgressPosition(frameIndex_);
    const bool atLastFrame = frameIndex_ == frameCount_ - 1;
    if (atLastFrame && !controls_.loopChecked()) {
        playing_ = false;
        frameIndex_ = 0;
        controls_.clearImage();  // only seen if showing frame 0 below fails
    } else if (atLastFrame) {
        frameIndex_ = 0;
    } else {
        ++frameIndex_;
    }
    controls_.showFrame(std::string(frames.pathAt(frameIndex_)));
}

}  // namespace flimbrel
