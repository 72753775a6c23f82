#include "win/message_loop.h"

namespace flimbrel::win {

void MessageLoop::watch(HANDLE handle, std::function<void()> onSignal)
{
    watched_.push_back({handle, std::move(onSignal)});
}

int MessageLoop::run()
{
    while (runOnce(INFINITE)) {
    }
    return exitCode_;
}

bool MessageLoop::runOnce(DWORD timeoutMs)
{
    std::vector<HANDLE> handles;
    handles.reserve(watched_.size());
    for (const Watched& watched : watched_)
        handles.push_back(watched.handle);
    const auto count = static_cast<DWORD>(handles.size());
    // MWMO_INPUTAVAILABLE: messages already seen by an earlier peek still wake the wait.
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(count, handles.data(), timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke < WAIT_OBJECT_0 + count)
        watched_[woke - WAIT_OBJECT_0].onSignal();
    // Messages go after a timer's signal but are never starved by it: each pass takes them all.
    return dispatchWaiting();
}

bool MessageLoop::dispatchWaiting()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            exitCode_ = static_cast<int>(message.wParam);
            return false;
        }
        if (preTranslate_ && preTranslate_(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

}  // namespace flimbrel::win
