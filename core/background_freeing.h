#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/threads/lane.h"

namespace flimbrel {

// Gives the memory that the C library kept after frees back to the system. glibc keeps freed
// small blocks in its heap for reuse, so a million freed paths would stay resident for good;
// elsewhere this does nothing.
void returnFreedMemory();

// Frees the lists it is handed on a lane of its own, a slice at a time, giving the freed memory
// back to the system between slices: freeing a million paths takes longer than a screen refresh,
// and the window must answer meanwhile. Freed in one go, a million small blocks would wait in
// the C library until an allocation on any thread, the window's included, merged them all at
// once. Where the system gives no thread, a list is freed on the spot.
class BackgroundFreeing {
public:
    // Elements freed at a time.
    static constexpr std::size_t kSlice = 32768;

    BackgroundFreeing() : lane_(Lane::Settings{"flimbrel-free"}) {}

    template <class Element>
    void dispose(std::vector<Element> garbage)
    {
        auto held = std::make_shared<std::vector<Element>>(std::move(garbage));
        post([held = std::move(held)] {
            while (!held->empty()) {
                held->erase(held->end() - static_cast<std::ptrdiff_t>(std::min(held->size(), kSlice)),
                            held->end());
                returnFreedMemory();
            }
            std::vector<Element>().swap(*held);
            returnFreedMemory();
        });
    }

private:
    void post(std::function<void()> freeing);

    Lane lane_;
};

}  // namespace flimbrel
