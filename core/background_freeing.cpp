#include "core/background_freeing.h"

#include "engine/threads/thread_system.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace flimbrel {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void BackgroundFreeing::post(std::function<void()> freeing)
{
    try {
        // Asked to stop (the window is going), it frees all the same: nothing is left half done.
        lane_.post([freeing = std::move(freeing)](const CancelFlag&) { freeing(); });
    } catch (const ThreadRefused&) {
        // The job went with the refusal, here, and what it held was freed with it.
    }
}

}  // namespace flimbrel
