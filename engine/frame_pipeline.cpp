#include "engine/frame_pipeline.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "bmp/frame_memory.h"
#include "engine/frame_failure.h"
#include "engine/threads/lane.h"

namespace flimbrel {

FramePipeline::FramePipeline(EngineShell& shell, Clock clock)
    : shell_(shell),
      clock_(std::move(clock)),
      handBack_([&shell](std::function<void()> call) { shell.runOnOwner(std::move(call)); },
                [this] { takeResults(); }),
      // Called on a reader thread with its lock held: the news only goes on to the owner's.
      reader_([bell = handBack_.bell()] { bell.ring(); }, clock_)
{
}

FramePipeline::~FramePipeline()
{
    handBack_.close();
    // The window goes: so do the frame's pixels and the spare.
    shell_.forgetPicture();
    bmp::dropSpare();
}

void FramePipeline::show(const std::string& path)
{
    ownerThread_.check("FramePipeline::show");
    FrameReader::Ticket ticket = 0;
    try {
        ticket = reader_.open(path);
    } catch (...) {
        // No thread to open it on: told as this frame's failure; the list stays as it is.
        const bool clears = std::exchange(clearWanted_, false);
        if (clears)
            clearPicture();
        report(std::current_exception(), path);
        return;
    }
    awaited_.push_back({ticket, clearWanted_});
    clearWanted_ = false;
    if (awaited_.size() > kMostAwaited) {
        const auto skipped = std::next(awaited_.begin());
        reader_.drop(skipped->ticket);
        awaited_.erase(skipped);
    }
    watchStalls();
}

void FramePipeline::takeResults()
{
    ownerThread_.check("FramePipeline::takeResults");
    takeOpened();
    if (!converting_)
        return;
    if (std::optional<DecodedFrame> decoded = reader_.takeDecoded(*converting_)) {
        converting_.reset();
        showConverted(std::move(*decoded));
        if (pending_)
            requestSlot();
    }
}

void FramePipeline::takeOpened()
{
    // In the order the frames fell due, so failures are reported in that order too. A frame
    // whose file is still being read does not hold up a newer one that is ready: it is skipped,
    // as the newer one would replace it on screen anyway (storage that crawls or stopped
    // answering for one file must not starve the others).
    while (!awaited_.empty()) {
        std::optional<OpenedFrame> outcome = reader_.takeOpened(awaited_.front().ticket);
        if (!outcome) {
            if (!skipToReadyFrame())
                return;
            continue;
        }
        const bool clearsOnFailure = awaited_.front().clearsOnFailure;
        awaited_.pop_front();
        std::exception_ptr failure = outcome->failure;
        if (!failure && outcome->file)  // without a failure the file was opened
            failure = accept(std::move(*outcome->file), outcome->path);
        if (failure) {
            if (clearsOnFailure)
                clearPicture();
            report(failure, outcome->path);
        }
    }
}

bool FramePipeline::skipToReadyFrame()
{
    const auto ready = std::find_if(std::next(awaited_.begin()), awaited_.end(),
                                    [this](const Awaited& frame) { return reader_.hasOpened(frame.ticket); });
    if (ready == awaited_.end())
        return false;
    for (auto skipped = awaited_.begin(); skipped != ready; ++skipped)
        reader_.drop(skipped->ticket);
    awaited_.erase(awaited_.begin(), ready);
    return true;
}

std::exception_ptr FramePipeline::accept(bmp::FrameFile file, const std::string& path)
{
    if (file.width() == 0) {
        // Nothing to show: a blank frame, and the picture keeps its size.
        dropPending();
        dropConversion();
        reader_.dispose(std::move(file), path);
        shell_.showPicture({});
        failedSinceShown_ = false;
        return nullptr;
    }
    if (!shell_.takesPicture(file.width(), file.height())) {
        reader_.dispose(std::move(file), path);
        return std::make_exception_ptr(cannotHold());
    }
    // A newer frame replaces one still waiting for its slot; its memory is the newer one's to
    // take. One being converted is older and goes on to the screen first.
    dropPending();
    try {
        file.reserveMemory();
    } catch (...) {
        reader_.dispose(std::move(file), path);
        return std::make_exception_ptr(cannotHold());
    }
    pending_ = std::move(file);
    pendingPath_ = path;
    requestSlot();
    return nullptr;
}

void FramePipeline::requestSlot()
{
    // A slot already asked for works on whatever is newest when it comes.
    if (slotAt_)
        return;
    // The window may have moved to another screen since.
    slots_.setRefresh(shell_.refreshInterval());
    const TimePoint now = clock_();
    const TimePoint slot = slots_.refresh().count() == 0 ? now : slots_.earliest(now);
    if (slot <= now && slots_.refresh().count() != 0) {
        if (convertNewest())
            slots_.used(now);
        return;
    }
    // Where the platform tells no refresh rate, requests fold into one per pass of its loop.
    slotAt_ = slot;
    scheduleWake();
}

bool FramePipeline::convertNewest()
{
    if (!pending_)
        return false;
    if (converting_) {
        // Rows that are slow to come give way to a newer frame of another file; a newer frame
        // of the same file waits, as its file is never worked on twice at once.
        const bool stalled = clock_() - convertingSince_ >= Lane::kPatience;
        if (!stalled || pendingPath_ == convertingPath_) {
            watchStalls();
            return false;  // a conversion under way asks again when it is done
        }
        dropConversion();
    }
    if (!shell_.pictureSeen())
        return false;
    const auto bytes = std::uint64_t{4} * static_cast<std::uint64_t>(pending_->width()) *
                       static_cast<std::uint64_t>(pending_->height());
    if (bytes >= kHugeFrameBytes) {
        pending_->releaseMemory();
        shell_.forgetPicture();
        try {
            pending_->reserveMemory();
        } catch (...) {
            // Taken on the lane, or reported from there.
        }
    }
    std::string path = std::move(pendingPath_);
    bmp::FrameFile file = std::move(*pending_);
    pending_.reset();
    try {
        converting_ = reader_.decode(std::move(file), path);
    } catch (...) {
        report(std::current_exception(), path);
        return false;
    }
    convertingPath_ = std::move(path);
    convertingSince_ = clock_();
    return true;
}

void FramePipeline::showConverted(DecodedFrame decoded)
{
    if (decoded.failure) {
        report(decoded.failure, convertingPath_);
        return;
    }
    if (!shell_.showPicture(std::move(decoded.frame))) {
        report(std::make_exception_ptr(cannotHold()), convertingPath_);
        return;
    }
    failedSinceShown_ = false;
}

void FramePipeline::dropAwaited()
{
    for (const Awaited& frame : awaited_)
        reader_.drop(frame.ticket);
    awaited_.clear();
}

void FramePipeline::dropPending()
{
    if (pending_) {
        // The memory is given back here, for the next frame to take; the file closes on the lane.
        pending_->releaseMemory();
        reader_.dispose(std::move(*pending_), pendingPath_);
        pending_.reset();
    }
}

void FramePipeline::dropConversion()
{
    if (converting_) {
        reader_.dropDecodes();
        converting_.reset();
    }
}

void FramePipeline::clearPicture()
{
    dropPending();
    dropConversion();
    shell_.clearPicture();
    // Nothing is on its way to the screen: the spare frame (possibly a huge one) may go.
    bmp::dropSpare();
}

void FramePipeline::stopped()
{
    ownerThread_.check("FramePipeline::stopped");
    while (awaited_.size() > (failedSinceShown_ ? 0U : 1U)) {
        reader_.drop(awaited_.front().ticket);
        awaited_.pop_front();
    }
}

void FramePipeline::clear()
{
    ownerThread_.check("FramePipeline::clear");
    clearWanted_ = false;
    dropAwaited();
    clearPicture();
}

void FramePipeline::clearUnlessReplaced() { clearWanted_ = true; }

void FramePipeline::tickStepEnded()
{
    // No frame was shown in the step after all (its index lay beyond the list).
    if (clearWanted_)
        clear();
}

void FramePipeline::wake()
{
    ownerThread_.check("FramePipeline::wake");
    wakeAsked_.reset();
    const TimePoint now = clock_();
    if (stallCheckAt_ && *stallCheckAt_ <= now) {
        stallCheckAt_.reset();
        // No due tick may post anything for a while (after Stop): the queues must not wait
        // behind a read that stalled, nor a newer frame behind rows that never come.
        reader_.serveIfStalled();
        if (pending_ && !slotAt_)
            requestSlot();
        watchStalls();
    }
    if (slotAt_ && *slotAt_ <= now) {
        slotAt_.reset();
        if (convertNewest())
            slots_.used(now);
    }
    scheduleWake();
}

void FramePipeline::pictureSeenChanged()
{
    if (pending_)
        requestSlot();
}

void FramePipeline::watchStalls()
{
    if (stallCheckAt_ || (awaited_.empty() && !converting_))
        return;
    stallCheckAt_ = clock_() + Lane::kPatience;
    scheduleWake();
}

void FramePipeline::scheduleWake()
{
    std::optional<TimePoint> next = slotAt_;
    if (stallCheckAt_ && (!next || *stallCheckAt_ < *next))
        next = stallCheckAt_;
    if (!next || (wakeAsked_ && *wakeAsked_ == *next))
        return;
    wakeAsked_ = next;
    shell_.wakeAt(*next);
}

void FramePipeline::report(std::exception_ptr failure, const std::string& path) noexcept
{
    failedSinceShown_ = true;
    try {
        throwFrameFailure(std::move(failure), path);
    } catch (...) {
        shell_.frameFailed(std::current_exception());
    }
}

bool FramePipeline::settled() const { return awaited_.empty() && !pending_ && !converting_; }

}  // namespace flimbrel
