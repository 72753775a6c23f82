#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace flimbrel {

// Runs `call` on the owner's thread, soon, in the order asked. Called on any thread.
using PostToOwner = std::function<void(std::function<void()> call)>;

// How work done on a lane gets back to the thread that owns its results. Lane threads ring;
// the owner's `answer` runs once for however many rings came since it last ran, and takes
// whatever is newest by then, so a busy owner never falls behind a queue of stale news.
// Closed (by close() or the destructor, on the owner's thread), a ring does nothing and a call
// already on its way does nothing when it arrives: a thread left behind on a stuck read may
// ring long after its owner has gone.
class HandBack {
public:
    struct State;

    // A lane thread's handle on the hand-back; it outlives the owner.
    class Bell {
    public:
        // Safe on any thread. The owner's `post` is called with the hand-back's lock held: it
        // must only queue the call.
        void ring() const noexcept;

    private:
        friend class HandBack;
        std::shared_ptr<State> state_;
    };

    HandBack(PostToOwner post, std::function<void()> answer);
    ~HandBack() { close(); }
    HandBack(const HandBack&) = delete;
    HandBack& operator=(const HandBack&) = delete;

    Bell bell() const;
    void close() noexcept;

private:
    std::shared_ptr<State> state_;
};

// The newest result handed back from a lane: a thread offers results as they come, each
// replacing the one still waiting (which is destroyed there, on the lane thread, not on the
// owner's), and the owner's `take` gets the one waiting when its turn comes. Each offer has a
// rank: one ranked below the result waiting is older news and is dropped instead, so threads
// that finish out of order never hand back a stale result over a newer one.
template <typename Result>
class NewestResult {
    struct Slot {
        std::mutex lock;
        std::optional<Result> waiting;
        std::uint64_t rank = 0;
    };

public:
    // A lane thread's handle: offers a result. Safe on any thread, after the owner has gone too.
    class Offer {
    public:
        void operator()(Result result, std::uint64_t rank = 0) const
        {
            std::optional<Result> let_go;  // goes here, outside the lock
            {
                const std::lock_guard guard(slot_->lock);
                if (slot_->waiting && rank < slot_->rank) {
                    let_go.emplace(std::move(result));
                } else {
                    let_go = std::exchange(slot_->waiting, std::move(result));
                    slot_->rank = rank;
                }
            }
            bell_.ring();
        }

    private:
        friend class NewestResult;
        Offer(std::shared_ptr<Slot> slot, HandBack::Bell bell)
            : slot_(std::move(slot)), bell_(std::move(bell))
        {
        }
        std::shared_ptr<Slot> slot_;
        HandBack::Bell bell_;
    };

    // `take` runs on the owner's thread, through `post`.
    NewestResult(PostToOwner post, std::function<void(Result)> take)
        : handBack_(std::move(post), [slot = slot_, take = std::move(take)] {
              std::optional<Result> taken;
              {
                  const std::lock_guard guard(slot->lock);
                  taken.swap(slot->waiting);
              }
              if (taken)
                  take(std::move(*taken));
          })
    {
    }

    Offer offer() const { return Offer(slot_, handBack_.bell()); }
    // Nothing more is taken; a result still waiting goes with the last offer's handle.
    void close() noexcept { handBack_.close(); }

private:
    std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
    HandBack handBack_;
};

}  // namespace flimbrel
