#include "core/sequencer.h"

namespace flimbrel {

void Sequencer::play(const FrameList& frames)
{
    FrameCount = frames.count();
    controls_.setProgressMax(FrameCount - 1);  // an empty list fails here, before playback starts
    FrameIndex = 0;
    Playing = true;
    controls_.setDeleteEnabled(false);
}

void Sequencer::stop()
{
    Playing = false;
    controls_.setDeleteEnabled(true);
}

void Sequencer::reset()
{
    controls_.clearImage();
    controls_.setSpeed(kDefaultSpeed);
    controls_.setProgressPosition(0);
    controls_.setDeleteEnabled(true);
    Playing = false;
}

void Sequencer::tick(const FrameList& frames)
{
    ++TickCount;
    if (!Playing)
        return;
    // The slider never goes below 2; a lower divisor from elsewhere must not divide by zero.
    const int speed = controls_.speed() < 1 ? 1 : controls_.speed();
    if (TickCount % speed != 0)
        return;

    controls_.setProgressPosition(FrameIndex);
    const bool atLastFrame = FrameIndex == FrameCount - 1;
    if (atLastFrame && !controls_.loopChecked()) {
        Playing = false;
        FrameIndex = 0;
        controls_.clearImage();  // only seen if showing frame 0 below fails
    } else if (atLastFrame) {
        FrameIndex = 0;
    } else {
        ++FrameIndex;
    }
    controls_.showFrame(frames.pathAt(FrameIndex));
}

}  // namespace flimbrel
