#include <windows.h>

#include <string>

#include "engine/threads/thread_system.h"

namespace flimbrel {

void nameThisThread(const char* name) noexcept
{
    // SetThreadDescription exists from Windows 10 1607 on: looked up, so older systems run too.
    using Describe = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr)
        return;
    const auto describe =
        reinterpret_cast<Describe>(reinterpret_cast<void*>(::GetProcAddress(kernel, "SetThreadDescription")));
    if (describe == nullptr)
        return;
    try {
        const std::string narrow(name);
        const std::wstring wide(narrow.begin(), narrow.end());  // job names are ASCII
        describe(::GetCurrentThread(), wide.c_str());
    } catch (...) {
        // Unnamed is still a working thread.
    }
}

void giveWayToWindow() noexcept { ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL); }

}  // namespace flimbrel
