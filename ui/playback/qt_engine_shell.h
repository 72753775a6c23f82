#pragma once

#include <QObject>
#include <QTimer>
#include <exception>
#include <functional>

#include "engine/engine_shell.h"
#include "engine/frame_pipeline.h"

namespace flimbrel {

class FrameDisplay;

// The engine's shell on Qt: Image1 shows its pictures, the window's event queue runs its tasks,
// one precise timer wakes it, the screen the window is on gives the refresh interval. Owns the
// frame pipeline, which goes before the shell does.
class QtEngineShell : public QObject, public EngineShell {
public:
    QtEngineShell(FrameDisplay& display, std::function<void(std::exception_ptr)> failure);
    ~QtEngineShell() override;

    FramePipeline& pipeline() { return *pipeline_; }

    void runOnOwner(std::function<void()> task) override;
    void wakeAt(TimePoint when) override;
    std::chrono::nanoseconds refreshInterval() const override;
    bool pictureSeen() const override;
    bool takesPicture(int width, int height) const override;
    bool showPicture(bmp::Frame frame) override;
    void clearPicture() override;
    void forgetPicture() override;
    void frameFailed(std::exception_ptr failure) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FrameDisplay& display_;
    std::function<void(std::exception_ptr)> failure_;
    QTimer wake_;
    std::unique_ptr<FramePipeline> pipeline_;
};

}  // namespace flimbrel
