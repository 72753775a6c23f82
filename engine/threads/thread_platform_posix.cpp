#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include "engine/threads/thread_system.h"

namespace flimbrel {

void nameThisThread(const char* name) noexcept
{
    // Linux takes 15 characters and refuses longer names whole: cut rather than lose the name.
    char shown[16] = {};
    for (int at = 0; at < 15 && name[at] != '\0'; ++at)
        shown[at] = name[at];
    ::pthread_setname_np(::pthread_self(), shown);
}

// A little only: more, and a frame's open waits behind whatever else runs, which shows as
// uneven frames. Threads it starts inherit this.
void giveWayToWindow() noexcept
{
    constexpr int kGiveWay = 4;
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kGiveWay);
}

}  // namespace flimbrel
