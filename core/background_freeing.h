#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace flimbrel {

// Gives the memory that the C library kept after frees back to the system. glibc keeps freed
// small blocks in its heap for reuse, so a million freed paths would stay resident for good;
// elsewhere this does nothing.
void returnFreedMemory();

// Elements of a list freed at a time, the memory given back between slices.
inline constexpr std::size_t kFreeingSlice = 32768;

// Runs `freeing` on a thread of its own, through the program's thread system and outside its
// cap on threads at work: a reader's place is never taken. Where the system gives no thread, it
// runs here.
void startFreeing(std::function<void()> freeing);

// Frees the list off the caller's thread, a slice at a time, giving the freed memory back to
// the system between slices: freeing a million paths takes longer than a screen refresh, and
// the window must answer meanwhile. Freed in one go, a million small blocks would wait in the C
// library until an allocation on any thread, the window's included, merged them all at once.
template <class Element>
void freeInBackground(std::vector<Element> garbage)
{
    auto held = std::make_shared<std::vector<Element>>(std::move(garbage));
    startFreeing([held = std::move(held)] {
        while (!held->empty()) {
            held->erase(held->end() - static_cast<std::ptrdiff_t>(std::min(held->size(), kFreeingSlice)),
                        held->end());
            returnFreedMemory();
        }
        std::vector<Element>().swap(*held);
        returnFreedMemory();
    });
}

}  // namespace flimbrel
