#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "bmp/frame_memory.h"
#include "bmp/internal/pixel_allocation.h"
#include "bmp/internal/system_pages.h"
#include "bmp/internal/texts.h"

namespace flimbrel::bmp {
namespace {

// Every buffer starts with this block, so that it can be given back from its pixel pointer
// alone; 16 bytes keep the pixels as aligned as the heap's own memory.
struct alignas(16) Block {
    std::size_t bytes;  // the whole mapping, block included
    bool mapped;
    bool reusable;  // may become the spare
    bool written;   // its pages are in memory: cheaper to reuse than fresh ones
};

// Below this, frames come from the heap: there are no page faults worth saving.
constexpr std::size_t mappedFrom = std::size_t{256} << 10;

std::mutex spareLock;
Block* spare = nullptr;

// Giving back a big frame's pages takes the kernel a while (about 50 ms a GiB here): that is
// done on a thread of its own, never on the caller's, which may be the window's.
constexpr std::size_t unmappedElsewhereFrom = std::size_t{64} << 20;

void unmap(Block* block) noexcept
{
    const std::size_t bytes = block->bytes;
    if (bytes >= unmappedElsewhereFrom) {
        try {
            std::thread([block, bytes] { unmapPages(block, bytes); }).detach();
            return;
        } catch (...) {
            // No thread to be had: give them back here after all.
        }
    }
    unmapPages(block, bytes);
}

Block* blockOf(void* pixels) { return static_cast<Block*>(pixels) - 1; }

std::uint32_t* pixelsOf(Block* block) { return reinterpret_cast<std::uint32_t*>(block + 1); }

Block* takeSpare()
{
    const std::lock_guard lock(spareLock);
    return std::exchange(spare, nullptr);
}

}  // namespace

void releasePixels(void* pixels) noexcept
{
    if (pixels == nullptr)
        return;
    Block* block = blockOf(pixels);
    if (!block->mapped) {
        std::free(block);
        return;
    }
    if (!block->reusable) {
        unmap(block);
        return;
    }
    Block* unwanted = block;
    {
        const std::lock_guard lock(spareLock);
        // Memory set aside for a frame that never came keeps no pages; a spare that has been
        // written has them all, and the next frame would otherwise fault each one in again.
        if (spare == nullptr || block->written || !spare->written)
            unwanted = std::exchange(spare, block);
    }
    if (unwanted != nullptr)
        unmap(unwanted);
}

PixelAllocation allocatePixels(std::size_t count, bool preferFresh)
{
    const std::size_t bytes = sizeof(Block) + count * sizeof(std::uint32_t);
    if (bytes < mappedFrom) {
        void* memory = std::calloc(1, bytes);
        if (memory == nullptr)
            throw outOfMemory();
        Block* block = new (memory) Block{bytes, false, false, false};
        return {Pixels(pixelsOf(block)), true};
    }
    if (Block* reused = takeSpare()) {
        if (reused->bytes == bytes && !preferFresh)
            return {Pixels(pixelsOf(reused)), false};
        // Not of use here: give it back to the system before asking for more.
        unmap(reused);
    }
    void* memory = mapPages(bytes);
    if (memory == nullptr)
        throw outOfMemory();
    Block* block = new (memory) Block{bytes, true, true, false};
    return {Pixels(pixelsOf(block)), true};
}

void neverReuse(const Pixels& pixels) noexcept
{
    if (pixels)
        blockOf(pixels.get())->reusable = false;
}

void markWritten(const Pixels& pixels) noexcept
{
    if (pixels)
        blockOf(pixels.get())->written = true;
}

void dropSpare() noexcept
{
    if (Block* unused = takeSpare())
        unmap(unused);
}

Pixels newPixels(std::size_t count) { return allocatePixels(count, true).pixels; }

}  // namespace flimbrel::bmp
