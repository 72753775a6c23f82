#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace flimbrel::win {

// The program's message loop: waits for messages and for the handles it watches (the beat's
// timer, the engine's wake-up) together, and hands each message to `preTranslate` (the
// window's shortcuts, matched before the focused control sees the key) before the usual
// translation and dispatch. The loops of modal dialogs and message boxes are the system's and
// do neither: the window keeps ticks coming there by other means.
class MessageLoop {
public:
    void watch(HANDLE handle, std::function<void()> onSignal);
    void setPreTranslate(std::function<bool(MSG&)> preTranslate) { preTranslate_ = std::move(preTranslate); }

    // Runs until WM_QUIT; returns its exit code.
    int run();
    // One wait of at most `timeoutMs` and everything it brought; false once WM_QUIT came.
    bool runOnce(DWORD timeoutMs);
    int exitCode() const { return exitCode_; }

private:
    struct Watched {
        HANDLE handle;
        std::function<void()> onSignal;
    };

    // Every message waiting now; false at WM_QUIT.
    bool dispatchWaiting();

    std::vector<Watched> watched_;
    std::function<bool(MSG&)> preTranslate_;
    int exitCode_ = 0;
};

}  // namespace flimbrel::win
