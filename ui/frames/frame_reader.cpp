#include "ui/frames/frame_reader.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace flimbrel {

namespace {

using SteadyClock = std::chrono::steady_clock;

}  // namespace

// What the lanes hand back; it outlives the reader, since a thread left behind on a stuck read
// may still come back to it.
struct FrameReader::Mailbox {
    // A file's open, asked for and not yet returned.
    struct Read {
        std::vector<Ticket> waiting;  // the due frames it serves, the newest last
        ReadingLane::JobId job = 0;
    };

    mutable std::mutex lock;
    std::function<void()> resultReady;  // cleared when the reader goes
    Ticket lastTicket = 0;
    std::map<Ticket, std::optional<OpenedFrame>> opened;  // empty optional: not done yet
    std::map<std::string, Read> reads;                    // by path
    std::map<Ticket, std::string> readOf;                 // the path each waiting ticket reads
    // Work on a file under way on a lane (an open, a conversion, a close).
    struct Work {
        SteadyClock::time_point since;
        bool reported = false;  // the user has been told the file does not answer
    };
    std::multimap<std::string, Work> busy;
    std::map<Ticket, std::optional<DecodedFrame>> decoded;
    std::int64_t decodesStarted = 0;

    // Tells the reader a result came in. Call with the lock held: the reader's destructor
    // clears the callback under it, so the callback never runs once the reader is gone.
    void announce()
    {
        if (resultReady)
            resultReady();
    }

    // Work on `path` under way so long that the storage is taken to have stopped answering,
    // if there is any. Call with the lock held.
    Work* unanswered(const std::string& path)
    {
        const auto now = SteadyClock::now();
        const auto [first, last] = busy.equal_range(path);
        const auto found = std::find_if(first, last, [&](const auto& work) {
            return now - work.second.since >= std::chrono::milliseconds(kUnansweredAfterMs);
        });
        return found == last ? nullptr : &found->second;
    }
};

namespace {

// Counts a file busy for as long as a lane's job works on it.
class BusyFile {
public:
    BusyFile(FrameReader::Mailbox& mailbox, const std::string& path) : mailbox_(mailbox)
    {
        const std::lock_guard guard(mailbox_.lock);
        entry_ = mailbox_.busy.emplace(path, FrameReader::Mailbox::Work{SteadyClock::now()});
    }
    ~BusyFile()
    {
        const std::lock_guard guard(mailbox_.lock);
        mailbox_.busy.erase(entry_);
    }
    BusyFile(const BusyFile&) = delete;
    BusyFile& operator=(const BusyFile&) = delete;

private:
    FrameReader::Mailbox& mailbox_;
    std::multimap<std::string, FrameReader::Mailbox::Work>::iterator entry_;
};

// An outcome out of the mailbox, once there is one; taken only once. Call with its lock held.
template <class Outcome>
std::optional<Outcome> takeFrom(std::map<FrameReader::Ticket, std::optional<Outcome>>& outcomes,
                                FrameReader::Ticket ticket)
{
    const auto entry = outcomes.find(ticket);
    if (entry == outcomes.end() || !entry->second)
        return std::nullopt;
    std::optional<Outcome> outcome = std::move(entry->second);
    outcomes.erase(entry);
    return outcome;
}

}  // namespace

FrameReader::FrameReader(std::function<void()> resultReady) : mailbox_(std::make_shared<Mailbox>())
{
    mailbox_->resultReady = std::move(resultReady);
}

FrameReader::~FrameReader()
{
    {
        const std::lock_guard guard(mailbox_->lock);
        mailbox_->resultReady = nullptr;
    }
    // Both lanes stop together; their destructors then wait a moment for them.
    opening_.stop();
    decoding_.stop();
}

FrameReader::Ticket FrameReader::open(const std::string& path)
{
    const std::lock_guard guard(mailbox_->lock);
    Mailbox& mailbox = *mailbox_;
    const Ticket ticket = ++mailbox.lastTicket;
    if (Mailbox::Work* stuck = mailbox.unanswered(path)) {
        // Told once for each read that does not answer; meanwhile the file's frames share
        // that read, or are skipped when what is stuck is not a read.
        const bool tell = !std::exchange(stuck->reported, true);
        if (tell || mailbox.reads.count(path) == 0) {
            std::exception_ptr failure;
            if (tell)
                failure = std::make_exception_ptr(bmp::cannotOpenFile(path));
            mailbox.opened.emplace(ticket, OpenedFrame{path, std::nullopt, failure});
            mailbox.announce();
            return ticket;
        }
    }
    mailbox.opened.emplace(ticket, std::nullopt);
    mailbox.readOf.emplace(ticket, path);
    const auto [read, fresh] = mailbox.reads.try_emplace(path);
    read->second.waiting.push_back(ticket);
    if (!fresh) {
        // The read waiting, or under way, serves this frame too. Nothing is posted, so the
        // lane is asked here whether its queue stalled behind a slow read.
        opening_.serveIfStalled();
        return ticket;
    }
    read->second.job = opening_.post([mailbox = mailbox_, path](const bmp::CancelFlag&) {
        const BusyFile busy(*mailbox, path);
        OpenedFrame outcome;
        outcome.path = path;
        try {
            outcome.file = bmp::FrameFile::open(path);
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        const std::lock_guard answer(mailbox->lock);
        const auto done = mailbox->reads.find(path);
        if (done == mailbox->reads.end() || done->second.waiting.empty()) {
            if (done != mailbox->reads.end())
                mailbox->reads.erase(done);
            return;  // nobody wants it any more: the file closes here, on the lane
        }
        const std::vector<Ticket> waiting = std::move(done->second.waiting);
        mailbox->reads.erase(done);
        for (const Ticket served : waiting) {
            mailbox->readOf.erase(served);
            mailbox->opened[served] = OpenedFrame{path, std::nullopt, nullptr};
        }
        mailbox->opened[waiting.back()] = std::move(outcome);
        mailbox->announce();
    });
    return ticket;
}

std::optional<OpenedFrame> FrameReader::takeOpened(Ticket ticket)
{
    const std::lock_guard guard(mailbox_->lock);
    return takeFrom(mailbox_->opened, ticket);
}

bool FrameReader::hasOpened(Ticket ticket) const
{
    const std::lock_guard guard(mailbox_->lock);
    const auto entry = mailbox_->opened.find(ticket);
    return entry != mailbox_->opened.end() && entry->second.has_value();
}

void FrameReader::drop(Ticket ticket)
{
    std::optional<OpenedFrame> outcome;
    {
        const std::lock_guard guard(mailbox_->lock);
        Mailbox& mailbox = *mailbox_;
        const auto entry = mailbox.opened.find(ticket);
        if (entry == mailbox.opened.end())
            return;
        outcome = std::move(entry->second);
        mailbox.opened.erase(entry);
        const auto reading = mailbox.readOf.find(ticket);
        if (reading != mailbox.readOf.end()) {
            // Still waiting for its read: a read nobody waits for is not started at all.
            const auto read = mailbox.reads.find(reading->second);
            std::erase(read->second.waiting, ticket);
            if (read->second.waiting.empty() && opening_.drop(read->second.job))
                mailbox.reads.erase(read);
            mailbox.readOf.erase(reading);
        }
    }
    if (outcome && outcome->file)
        dispose(std::move(*outcome->file), outcome->path);
}

void FrameReader::dispose(bmp::FrameFile file, const std::string& path)
{
    opening_.post([mailbox = mailbox_, path,
                   file = std::make_shared<bmp::FrameFile>(std::move(file))](const bmp::CancelFlag&) mutable {
        const BusyFile busy(*mailbox, path);
        file.reset();
    });
}

void FrameReader::serveIfStalled() { opening_.serveIfStalled(); }

FrameReader::Ticket FrameReader::decode(bmp::FrameFile file, const std::string& path)
{
    Ticket ticket = 0;
    {
        const std::lock_guard guard(mailbox_->lock);
        ticket = ++mailbox_->lastTicket;
        mailbox_->decoded.clear();
        mailbox_->decoded.emplace(ticket, std::nullopt);
    }
    decoding_.clear();
    decoding_.post(
        [mailbox = mailbox_, ticket, path,
         file = std::make_shared<bmp::FrameFile>(std::move(file))](const bmp::CancelFlag& cancel) mutable {
            const BusyFile busy(*mailbox, path);
            {
                const std::lock_guard guard(mailbox->lock);
                if (mailbox->decoded.count(ticket) == 0)
                    return;
                ++mailbox->decodesStarted;
            }
            DecodedFrame outcome;
            try {
                outcome.frame = file->decode(&cancel);
            } catch (...) {
                outcome.failure = std::current_exception();
            }
            file.reset();
            {
                const std::lock_guard guard(mailbox->lock);
                const auto entry = mailbox->decoded.find(ticket);
                if (entry == mailbox->decoded.end() || cancel.load())
                    return;  // the frame's memory goes back from here
                entry->second = std::move(outcome);
                mailbox->announce();
            }
        });
    return ticket;
}

std::optional<DecodedFrame> FrameReader::takeDecoded(Ticket ticket)
{
    const std::lock_guard guard(mailbox_->lock);
    return takeFrom(mailbox_->decoded, ticket);
}

void FrameReader::dropDecodes()
{
    {
        const std::lock_guard guard(mailbox_->lock);
        mailbox_->decoded.clear();
    }
    decoding_.clear();
}

std::int64_t FrameReader::decodesStarted() const
{
    const std::lock_guard guard(mailbox_->lock);
    return mailbox_->decodesStarted;
}

int FrameReader::threads() const { return opening_.threads() + decoding_.threads(); }

}  // namespace flimbrel
