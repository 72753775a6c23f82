#pragma once

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace flimbrel {

// The thread an object belongs to. Its functions check it where a call from another thread
// would race silently on unlocked state: such a call is a fault of the program, and ending it
// at once, saying where, beats frames that go wrong now and then.
class OwnerThread {
public:
    OwnerThread() = default;

    void check(const char* function) const
    {
        if (std::this_thread::get_id() != owner_) {
            std::fprintf(stderr, "flimbrel: %s called off its owner's thread\n", function);
            std::abort();
        }
    }

private:
    std::thread::id owner_ = std::this_thread::get_id();
};

}  // namespace flimbrel
