#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace flimbrel {

// Runs file work on threads of its own and hands each result back to the thread of `owner`,
// as a queued call, while the owner lives; once it is gone, results are dropped.
//
// The threads are detached on purpose: a read that never returns (a hung network share, a
// disk that stopped answering) must never keep the dialog, or the program's exit, waiting
// for it. Such a thread is simply left behind.
class BackgroundJobs {
public:
    explicit BackgroundJobs(QObject* owner) : inbox_(std::make_shared<Inbox>(owner)) {}
    ~BackgroundJobs()
    {
        const std::lock_guard lock(inbox_->mutex);
        inbox_->owner = nullptr;
    }
    BackgroundJobs(const BackgroundJobs&) = delete;
    BackgroundJobs& operator=(const BackgroundJobs&) = delete;

    // Runs `work` on a new thread, then `deliver` on the owner's thread with its result; with
    // nothing when the work threw or no thread could be had. Exceptions never leave `deliver`.
    template <typename Result>
    void start(std::function<Result()> work, const std::function<void(std::optional<Result>)>& deliver)
    {
        try {
            std::thread([inbox = inbox_, work = std::move(work), deliver]() {
                std::optional<Result> result;
                try {
                    result.emplace(work());
                } catch (...) {
                    // Out of memory or the like: delivered as no result.
                    result.reset();
                }
                post<Result>(*inbox, deliver, std::move(result));
            }).detach();
        } catch (const std::system_error&) {
            post<Result>(*inbox_, deliver, std::nullopt);
        }
    }

private:
    // Lets a thread that outlives the owner find out, safely, that it is gone.
    struct Inbox {
        explicit Inbox(QObject* o) : owner(o) {}
        std::mutex mutex;
        QObject* owner;
    };

    template <typename Result>
    static void post(Inbox& inbox, const std::function<void(std::optional<Result>)>& deliver,
                     std::optional<Result> result)
    {
        auto shared = std::make_shared<std::optional<Result>>(std::move(result));
        const std::lock_guard lock(inbox.mutex);
        if (inbox.owner == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            inbox.owner,
            [deliver, shared] {
                try {
                    deliver(std::move(*shared));
                } catch (...) {
                    // Nothing may cross the event loop: a result that cannot be taken in is
                    // let go like a superseded one.
                    shared->reset();
                }
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<Inbox> inbox_;
};

}  // namespace flimbrel
