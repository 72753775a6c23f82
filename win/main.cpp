#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "engine/report_text.h"
#include "engine/texts.h"
#include "engine/threads/lane.h"
#include "win/Unit1.h"
#include "win/message_loop.h"
#include "win/utf16.h"

namespace {

// An error that escapes start-up: shown the way any handler's is, then the program ends.
void reportStartUpError() noexcept
{
    try {
        const auto failure = flimbrel::currentFailure();
        if (!failure)
            return;
        const std::wstring text = flimbrel::win::widen(flimbrel::reportText(failure->text));
        const std::wstring caption = flimbrel::win::widen(flimbrel::texts::kTitle);
        MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
    } catch (...) {
    }
}

}  // namespace

// The program takes no command line; only the show state the system starts it with counts.
int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int showCommand)
{
    try {
        TForm1 window;
        flimbrel::win::MessageLoop loop;
        loop.watch(window.timer().handle(), [&] { window.timer().serve(); });
        loop.watch(window.engine().wakeHandle(), [&] { window.engine().woke(); });
        loop.setPreTranslate([&](MSG& message) { return window.preTranslate(message); });
        window.show(showCommand);
        loop.run();
    } catch (...) {
        Form1 = nullptr;
        reportStartUpError();
    }
    // A read stuck in the kernel (storage that stopped answering) keeps its thread; the
    // program ends without waiting for it, and without running anything that might.
    if (flimbrel::Lane::threadsLeftBehind()) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
