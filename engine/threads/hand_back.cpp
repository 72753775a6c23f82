#include "engine/threads/hand_back.h"

namespace flimbrel {

struct HandBack::State {
    std::mutex lock;
    PostToOwner post;
    std::function<void()> answer;  // called on the owner's thread only, so never under the lock
    bool open = true;
    bool rung = false;  // a call is on its way to the owner

    static void answerOnOwner(const std::shared_ptr<State>& state)
    {
        {
            const std::lock_guard guard(state->lock);
            if (!state->open)
                return;
            // Rings from here on bring another call: what they hand over may come after this look.
            state->rung = false;
        }
        state->answer();
    }
};

HandBack::HandBack(PostToOwner post, std::function<void()> answer) : state_(std::make_shared<State>())
{
    state_->post = std::move(post);
    state_->answer = std::move(answer);
}

void HandBack::Bell::ring() const noexcept
{
    const std::lock_guard guard(state_->lock);
    if (!state_->open || state_->rung)
        return;
    try {
        state_->post([state = state_] { State::answerOnOwner(state); });
        state_->rung = true;
    } catch (...) {
        // Nothing could be queued (out of memory): the next ring tries again.
    }
}

HandBack::Bell HandBack::bell() const
{
    Bell bell;
    bell.state_ = state_;
    return bell;
}

void HandBack::close() noexcept
{
    const std::lock_guard guard(state_->lock);
    state_->open = false;
}

}  // namespace flimbrel
