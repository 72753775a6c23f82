#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace flimbrel {

// Gives the memory that the C library kept after frees back to the system. glibc keeps freed
// small blocks in its heap for reuse, so a million freed paths would stay resident for good;
// elsewhere this does nothing.
void returnFreedMemory();

// Frees what it is handed on a thread of its own, then gives the memory back to the system:
// freeing a million paths takes longer than a screen refresh, and the window must answer
// meanwhile.
class BackgroundFreeing {
public:
    BackgroundFreeing() = default;
    // Frees what is still queued, then ends the thread.
    ~BackgroundFreeing();
    BackgroundFreeing(const BackgroundFreeing&) = delete;
    BackgroundFreeing& operator=(const BackgroundFreeing&) = delete;

    template <class Garbage>
    void dispose(Garbage garbage)
    {
        push(std::make_unique<Holder<Garbage>>(std::move(garbage)));
    }

    // Returns once everything handed over before is freed and the memory given back.
    void waitUntilDone();

private:
    // Elements of a list freed at a time: between slices the freed memory goes back, so that no
    // thread is ever left to merge a million freed blocks at once.
    static constexpr std::size_t kSlice = 32768;

    struct Item {
        Item() = default;
        Item(const Item&) = delete;
        Item& operator=(const Item&) = delete;
        virtual ~Item() = default;
        // Frees a slice of what it holds; true once all is freed.
        virtual bool freeSome() = 0;
    };
    template <class Garbage>
    struct Holder : Item {
        explicit Holder(Garbage g) : garbage(std::move(g)) {}
        bool freeSome() override
        {
            garbage.reset();
            return true;
        }
        std::optional<Garbage> garbage;
    };
    template <class Element>
    struct Holder<std::vector<Element>> : Item {
        explicit Holder(std::vector<Element> g) : garbage(std::move(g)) {}
        bool freeSome() override
        {
            garbage.erase(garbage.end() - static_cast<std::ptrdiff_t>(std::min(garbage.size(), kSlice)),
                          garbage.end());
            if (!garbage.empty())
                return false;
            std::vector<Element>().swap(garbage);
            return true;
        }
        std::vector<Element> garbage;
    };

    void push(std::unique_ptr<Item> item);
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Item>> queue_;
    bool freeing_ = false;
    bool ending_ = false;
    std::thread thread_;  // started when first needed: most windows never free much
};

}  // namespace flimbrel
