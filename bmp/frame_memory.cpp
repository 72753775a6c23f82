#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <utility>

#include "bmp/frame_memory.h"

#include "bmp/internal/pixel_allocation.h"
#include "bmp/internal/system_pages.h"
#include "bmp/internal/texts.h"
#include "engine/threads/thread_system.h"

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

// From hugePage on, a frame is mapped in whole huge pages (mapPages offers them where the
// system has them): a fresh 1920 × 1080 frame then faults 4 times instead of 2,026 (each fault
// some 12 to 25 µs on a virtual machine, the zeroing apart). The part of the last one past the
// frame costs nothing until touched, which nothing does.

// A spare up to this many times a frame's size serves it: frames that alternate between
// 1920 × 1080 and 3840 × 2160 then share the larger memory instead of mapping fresh memory for
// every change of size. It holds a smaller frame's rows at the start.
constexpr std::size_t largerSpareServes = 4;

// Prepared ahead (prepareSpare) only up to this size: beyond it, the memory a player holds
// (the frame shown, the next one, the spare) matters more than the faults.
constexpr std::size_t preparedUpTo = std::size_t{64} << 20;

std::mutex spareLock;
Block* spare = nullptr;
// How many mapped frames of each size exist, the spare among them: whether a frame of a size
// has memory that will come back for it.
// Never destroyed: a reader thread still at work when the process ends may free a frame.
std::map<std::size_t, int>& mappedSizes = *new std::map<std::size_t, int>;
bool preparing = false;

bool serves(std::size_t available, std::size_t bytes)
{
    return available >= bytes && available / largerSpareServes <= bytes;
}

void forgetMapped(std::size_t bytes) noexcept
{
    const std::lock_guard lock(spareLock);
    const auto found = mappedSizes.find(bytes);
    if (found != mappedSizes.end() && --found->second == 0)
        mappedSizes.erase(found);
}

// Giving back a big frame's pages takes the kernel a while (about 50 ms a GiB here): that is
// done on a thread of its own, never on the caller's, which may be the window's.
constexpr std::size_t unmappedElsewhereFrom = std::size_t{64} << 20;

// Mappings being given back on those threads. A 32-bit process has room for one 1 GiB frame
// at a time, so a frame refused its memory waits for these before it is called a failure.
// Never destroyed, as mappedSizes: such a thread may still end after the process's exit began.
std::mutex unmappingLock;
std::condition_variable& unmapped = *new std::condition_variable;
int unmapping = 0;

void unmap(Block* block) noexcept
{
    const std::size_t bytes = block->bytes;
    forgetMapped(bytes);
    if (bytes >= unmappedElsewhereFrom) {
        {
            const std::lock_guard lock(unmappingLock);
            ++unmapping;
        }
        try {
            ThreadSystem::start("flimbrel-unmap", ThreadSystem::Priority::GiveWay, [block, bytes] {
                unmapPages(block, bytes);
                const std::lock_guard lock(unmappingLock);
                if (--unmapping == 0)
                    unmapped.notify_all();
            });
            return;
        } catch (...) {
            // No thread to be had: give them back here after all.
            const std::lock_guard lock(unmappingLock);
            --unmapping;
        }
    }
    unmapPages(block, bytes);
}

// Fresh pages of `bytes`, or null when the system has none even after every mapping being
// given back is gone.
void* mapPagesOnceRoom(std::size_t bytes)
{
    if (void* memory = mapPages(bytes))
        return memory;
    {
        std::unique_lock lock(unmappingLock);
        if (unmapping == 0)
            return nullptr;
        unmapped.wait(lock, [] { return unmapping == 0; });
    }
    return mapPages(bytes);
}

Block* blockOf(void* pixels) { return static_cast<Block*>(pixels) - 1; }

std::uint32_t* pixelsOf(Block* block) { return reinterpret_cast<std::uint32_t*>(block + 1); }

Block* takeSpare()
{
    const std::lock_guard lock(spareLock);
    return std::exchange(spare, nullptr);
}

std::size_t mappedBytes(std::size_t bytes)
{
    return bytes >= hugePage ? (bytes + hugePage - 1) / hugePage * hugePage : bytes;
}

// Fresh memory of `bytes` for a frame, counted among the mapped ones.
Block* mapBlock(std::size_t bytes, bool written)
{
    {
        const std::lock_guard lock(spareLock);
        ++mappedSizes[bytes];
    }
    void* memory = mapPagesOnceRoom(bytes);
    if (memory == nullptr) {
        forgetMapped(bytes);
        throw outOfMemory();
    }
    return new (memory) Block{bytes, true, true, written};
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
    std::size_t bytes = sizeof(Block) + count * sizeof(std::uint32_t);
    if (bytes < mappedFrom) {
        void* memory = std::calloc(1, bytes);
        if (memory == nullptr)
            throw outOfMemory();
        Block* block = new (memory) Block{bytes, false, false, false};
        return {Pixels(pixelsOf(block)), true};
    }
    bytes = mappedBytes(bytes);
    if (Block* reused = takeSpare()) {
        if (serves(reused->bytes, bytes) && !preferFresh)
            return {Pixels(pixelsOf(reused)), false};
        // Not of use here: give it back to the system before asking for more.
        unmap(reused);
    }
    return {Pixels(pixelsOf(mapBlock(bytes, false))), true};
}

void prepareSpare(std::size_t count) noexcept
{
    const std::size_t bytes = mappedBytes(sizeof(Block) + count * sizeof(std::uint32_t));
    if (bytes < mappedFrom || bytes > preparedUpTo)
        return;
    {
        const std::lock_guard lock(spareLock);
        const auto larger = mappedSizes.lower_bound(bytes);
        if (preparing || (larger != mappedSizes.end() && serves(larger->first, bytes)))
            return;
        preparing = true;
    }
    try {
        Block* block = mapBlock(bytes, true);
        // A write to every small page brings it in; where huge pages came, one in 512 faults.
        constexpr std::size_t page = 4096;
        auto* start = reinterpret_cast<volatile std::byte*>(block);
        for (std::size_t at = page; at < bytes; at += page)
            start[at] = std::byte{0};
        releasePixels(pixelsOf(block));
    } catch (...) {
        // No memory to be had now: the frame asks again when it comes.
    }
    const std::lock_guard lock(spareLock);
    preparing = false;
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
