#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace flimbrel {

// Gives the memory that the C library kept after frees back to the system. glibc keeps freed
// small blocks in its heap for reuse, so a million freed paths would stay resident for good;
// elsewhere this does nothing.
void returnFreedMemory();

// Lists that changes took out of the frame list, freed a slice at a time by their owner (the
// window: one slice a pass of its event loop), so that freeing a million paths never holds the
// thread for longer than a slice. The freeing stays on the owner's thread: a thread of its own
// would take the allocator's locks, and a window waiting for one of those while that thread
// waits for a core is held for as long as the machine likes. After each slice the memory freed
// goes back to the system; freed all at once, a million small blocks would wait in the C
// library until some later allocation merged them in one go.
class SlicedFreeing {
public:
    static constexpr std::size_t kSlice = 16384;

    // Queues the list; an empty one is dropped at once.
    void add(std::vector<std::string> garbage);
    // Frees up to kSlice paths, the oldest list first; whether any are left.
    bool freeSlice();
    bool empty() const { return queue_.empty(); }

private:
    std::deque<std::vector<std::string>> queue_;
};

}  // namespace flimbrel
