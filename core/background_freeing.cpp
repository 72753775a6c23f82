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

void startFreeing(std::function<void()> freeing)
{
    try {
        ThreadSystem::start("flimbrel-free", ThreadSystem::Priority::GiveWay, std::move(freeing));
    } catch (const ThreadRefused&) {
        // The work was dropped here with the refusal, and what it held was freed with it.
    }
}

}  // namespace flimbrel
