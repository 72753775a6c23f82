#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "engine/threads/hand_back.h"
#include "engine/threads/lane.h"

namespace flimbrel {

// Work for one owner on a lane of its own, where only the newest request counts: a request
// drops the work not yet started and tells the work under way to stop, and the result of an
// older request, should it still come, is let go on its thread. With the lane's patience at
// zero, a request never waits behind work the owner has moved on from: it takes a fresh thread
// (within the lane's cap) and the old one is left to finish on its own.
//
// Every function runs on the owner's thread; the work runs on the lane, results come back
// through `post` (see HandBack).
template <typename Result>
class NewestWork {
public:
    using Request = std::uint64_t;
    using Work = std::function<Result(const CancelFlag& cancel)>;
    // The newest request's result; nothing when its work threw or no thread could be had.
    using Deliver = std::function<void(Request request, std::optional<Result> result)>;

    NewestWork(const Lane::Settings& lane, PostToOwner post, Deliver deliver)
        : done_(std::move(post),
                [this, deliver = std::move(deliver)](Done done) {
                    if (done.request == newest_)
                        deliver(done.request, std::move(done.result));
                }),
          lane_(lane)
    {
    }
    ~NewestWork() { done_.close(); }
    NewestWork(const NewestWork&) = delete;
    NewestWork& operator=(const NewestWork&) = delete;

    Request start(Work work)
    {
        const Request request = ++newest_;
        lane_.clear();
        auto job = [offer = done_.offer(), request, work = std::move(work)](const CancelFlag& cancel) {
            Done done{request, std::nullopt};
            try {
                done.result.emplace(work(cancel));
            } catch (...) {
                // Out of memory or the like: handed back as no result.
                done.result.reset();
            }
            offer(std::move(done), request);
        };
        try {
            lane_.post(std::move(job));
        } catch (...) {
            // No thread to be had: handed back as no result, as for work that failed.
            done_.offer()(Done{request, std::nullopt}, request);
        }
        return request;
    }

    // No request counts any more: work not started is dropped, the running one told to stop.
    void cancel()
    {
        ++newest_;
        lane_.clear();
    }

    Request newest() const { return newest_; }

private:
    struct Done {
        Request request;
        std::optional<Result> result;
    };

    Request newest_ = 0;
    NewestResult<Done> done_;
    Lane lane_;
};

}  // namespace flimbrel
