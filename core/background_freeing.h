#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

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
    struct Item {
        Item() = default;
        Item(const Item&) = delete;
        Item& operator=(const Item&) = delete;
        virtual ~Item() = default;
    };
    template <class Garbage>
    struct Holder : Item {
        explicit Holder(Garbage g) : garbage(std::move(g)) {}
        Garbage garbage;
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
