#pragma once

#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/threads/lane.h"

namespace flimbrel {

// Runs the open dialog's file work (listing folders, reading previews) on a Lane, the
// program's one mechanism for reads that may hang, and hands each result back to the thread of
// `owner`, as a queued call, while the owner lives; once it is gone, results are dropped.
//
// The dialog never waits behind a job it has moved on from: work posted while another job
// still runs takes a fresh thread, up to the lane's cap, and the old one is left to finish on
// its own. A read that never returns keeps its thread past the dialog, counted as left behind,
// so the program's exit does not wait for it either.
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

    // Drops the jobs not yet started: newer work supersedes them.
    void dropWaiting() { lane_.clear(); }

    // Runs `work` on the lane, then `deliver` on the owner's thread with its result; with
    // nothing when the work threw. Exceptions never leave `deliver`. Called on the owner's thread.
    template <typename Result>
    void start(std::function<Result()> work, const std::function<void(std::optional<Result>)>& deliver)
    {
        auto job = [inbox = inbox_, work = std::move(work), deliver](const CancelFlag& /*cancel*/) {
            std::optional<Result> result;
            try {
                result.emplace(work());
            } catch (...) {
                // Out of memory or the like: delivered as no result.
                result.reset();
            }
            post<Result>(*inbox, deliver, std::move(result));
        };
        try {
            lane_.post(std::move(job));
        } catch (...) {
            // No thread to be had: delivered as no result, as for work that failed.
            post<Result>(*inbox_, deliver, std::nullopt);
        }
    }

    // Runs `call` on the owner's thread while the owner lives; for results handed out before the
    // job's end. Safe on any thread.
    using Poster = std::function<void(std::function<void()> call)>;
    Poster poster() const
    {
        return [inbox = inbox_](std::function<void()> call) {
            const std::lock_guard lock(inbox->mutex);
            if (inbox->owner != nullptr) {
                QMetaObject::invokeMethod(inbox->owner, std::move(call), Qt::QueuedConnection);
            }
        };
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
    // Stopped once the owner is let go, so a job that ends meanwhile delivers nothing.
    Lane lane_{Lane::Settings{"flimbrel-dialog", std::chrono::milliseconds(0)}};
};

}  // namespace flimbrel
