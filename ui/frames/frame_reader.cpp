#include "ui/frames/frame_reader.h"

#include <map>
#include <mutex>

namespace flimbrel {

// What the lanes hand back; it outlives the reader, since a thread left behind on a stuck read
// may still come back to it.
struct FrameReader::Mailbox {
    std::mutex lock;
    std::function<void()> resultReady;  // cleared when the reader goes
    Ticket lastTicket = 0;
    std::map<Ticket, std::optional<OpenedFrame>> opened;  // empty optional: not done yet
    std::map<Ticket, std::optional<DecodedFrame>> decoded;
    std::int64_t decodesStarted = 0;

    // Tells the reader a result came in. Call with the lock held: the reader's destructor
    // clears the callback under it, so the callback never runs once the reader is gone.
    void announce()
    {
        if (resultReady)
            resultReady();
    }
};

namespace {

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

FrameReader::Ticket FrameReader::open(std::string path)
{
    Ticket ticket = 0;
    {
        const std::lock_guard guard(mailbox_->lock);
        ticket = ++mailbox_->lastTicket;
        mailbox_->opened.emplace(ticket, std::nullopt);
    }
    opening_.post([mailbox = mailbox_, ticket, path = std::move(path)](const bmp::CancelFlag&) {
        {
            const std::lock_guard guard(mailbox->lock);
            if (mailbox->opened.count(ticket) == 0)
                return;  // dropped before its turn
        }
        OpenedFrame outcome;
        outcome.path = path;
        try {
            outcome.file = bmp::FrameFile::open(path);
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        {
            const std::lock_guard guard(mailbox->lock);
            const auto entry = mailbox->opened.find(ticket);
            if (entry == mailbox->opened.end())
                return;  // dropped meanwhile: the file closes here, on the lane
            entry->second = std::move(outcome);
            mailbox->announce();
        }
    });
    return ticket;
}

std::optional<OpenedFrame> FrameReader::takeOpened(Ticket ticket)
{
    const std::lock_guard guard(mailbox_->lock);
    return takeFrom(mailbox_->opened, ticket);
}

void FrameReader::drop(Ticket ticket)
{
    std::optional<OpenedFrame> outcome;
    {
        const std::lock_guard guard(mailbox_->lock);
        const auto entry = mailbox_->opened.find(ticket);
        if (entry == mailbox_->opened.end())
            return;
        outcome = std::move(entry->second);
        mailbox_->opened.erase(entry);
    }
    if (outcome && outcome->file)
        dispose(std::move(*outcome->file));
}

void FrameReader::dispose(bmp::FrameFile file)
{
    opening_.post([file = std::make_shared<bmp::FrameFile>(std::move(file))](const bmp::CancelFlag&) mutable {
        file.reset();
    });
}

FrameReader::Ticket FrameReader::decode(bmp::FrameFile file)
{
    Ticket ticket = 0;
    {
        const std::lock_guard guard(mailbox_->lock);
        ticket = ++mailbox_->lastTicket;
        mailbox_->decoded.clear();
        mailbox_->decoded.emplace(ticket, std::nullopt);
    }
    decoding_.clear();
    decoding_.post([mailbox = mailbox_, ticket, file = std::make_shared<bmp::FrameFile>(std::move(file))](
                       const bmp::CancelFlag& cancel) mutable {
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

}  // namespace flimbrel
