#include "engine/frame_reader.h"

#include <algorithm>
#include <list>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/texts.h"
#include "engine/threads/thread_system.h"

namespace flimbrel {

// What the lanes hand back; it outlives the reader, since a thread left behind on a stuck read
// may still come back to it.
struct FrameReader::Mailbox {
    // A file's open, asked for and not yet returned.
    struct Read {
        std::vector<Ticket> waiting;  // the due frames it serves, the newest last
        Lane* lane = nullptr;
        Lane::JobId job = 0;
        bool deferred = false;  // posted once the work under way on the file ends
    };
    // Work on a file under way on a lane (an open, a conversion, a close).
    struct Work {
        bmp::ReadProgressPtr progress = std::make_shared<bmp::ReadProgress>(0);
        std::uint64_t answersSeen = 0;
        TimePoint lastAnswer{};
        bool reported = false;  // the user has been told the file does not answer
    };

    explicit Mailbox(Clock given) : clock(std::move(given)) {}

    mutable std::mutex lock;
    Clock clock;
    std::function<void()> resultReady;  // cleared when the reader goes
    Lane* opening = nullptr;            // likewise, and the next two
    Lane* trying = nullptr;
    // The files that answered an open lately, the newest last, at most kMostKnown.
    static constexpr std::size_t kMostKnown = 4096;
    std::list<std::string> knownOrder;
    std::unordered_map<std::string, std::list<std::string>::iterator> known;
    Ticket lastTicket = 0;
    std::map<Ticket, std::optional<OpenedFrame>> opened;  // empty optional: not done yet
    std::map<std::string, Read> reads;                    // by path
    std::map<Ticket, std::string> readOf;                 // the path each waiting ticket reads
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

    // Whether the storage of `work` has given no answer for kUnansweredAfter, as seen now.
    // Call with the lock held.
    bool silent(Work& work, TimePoint now)
    {
        const std::uint64_t answers = work.progress->load();
        if (answers != work.answersSeen) {
            work.answersSeen = answers;
            work.lastAnswer = now;
        }
        return now - work.lastAnswer >= kUnansweredAfter;
    }

    // Work on `path` whose storage is taken to have stopped answering, if there is any. Call
    // with the lock held.
    Work* unanswered(const std::string& path)
    {
        const TimePoint now = clock();
        const auto [first, last] = busy.equal_range(path);
        const auto found = std::find_if(first, last, [&](auto& work) { return silent(work.second, now); });
        return found == last ? nullptr : &found->second;
    }

    // Resolves every ticket waiting for the read of `path` with `failure`. Call with the lock held.
    void failRead(const std::string& path, const std::exception_ptr& failure)
    {
        const auto read = reads.find(path);
        if (read == reads.end())
            return;
        for (const Ticket served : read->second.waiting) {
            readOf.erase(served);
            opened[served] = OpenedFrame{path, std::nullopt, failure};
        }
        reads.erase(read);
        announce();
    }

    // Notes that `path` answered an open. Call with the lock held.
    void answered(const std::string& path)
    {
        const auto found = known.find(path);
        if (found != known.end()) {
            knownOrder.splice(knownOrder.end(), knownOrder, found->second);
            return;
        }
        known.emplace(path, knownOrder.insert(knownOrder.end(), path));
        if (known.size() > kMostKnown) {
            known.erase(knownOrder.front());
            knownOrder.pop_front();
        }
    }

    // Posts the open of `path` on the lane its file's past answers choose, into `read`. Call
    // with the lock held; throws ThreadRefused.
    void postOpen(const std::shared_ptr<Mailbox>& self, const std::string& path, Read& read);
};

namespace {

// Counts a file busy for as long as a lane's job works on it. When the last work on it ends, an
// open that waited for it is posted.
class BusyFile {
public:
    // `progress`: where the storage's answers for this work are counted, when the file is open
    // already; a fresh count otherwise.
    BusyFile(const std::shared_ptr<FrameReader::Mailbox>& mailbox, const std::string& path,
             bmp::ReadProgressPtr progress = {})
        : mailbox_(mailbox)
    {
        const std::lock_guard guard(mailbox_->lock);
        FrameReader::Mailbox::Work work;
        if (progress) {
            work.answersSeen = progress->load();
            work.progress = std::move(progress);
        }
        work.lastAnswer = mailbox_->clock();
        entry_ = mailbox_->busy.emplace(path, std::move(work));
    }
    ~BusyFile()
    {
        const std::lock_guard guard(mailbox_->lock);
        const std::string path = entry_->first;
        mailbox_->busy.erase(entry_);
        if (mailbox_->busy.count(path) != 0)
            return;
        const auto read = mailbox_->reads.find(path);
        if (read == mailbox_->reads.end() || !read->second.deferred)
            return;
        try {
            if (mailbox_->opening == nullptr)
                return;
            mailbox_->postOpen(mailbox_, path, read->second);
            read->second.deferred = false;
        } catch (...) {
            mailbox_->failRead(path, std::current_exception());
        }
    }
    BusyFile(const BusyFile&) = delete;
    BusyFile& operator=(const BusyFile&) = delete;

    const bmp::ReadProgressPtr& progress() const { return entry_->second.progress; }

private:
    std::shared_ptr<FrameReader::Mailbox> mailbox_;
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

void FrameReader::Mailbox::postOpen(const std::shared_ptr<Mailbox>& self, const std::string& path, Read& read)
{
    Lane* lane = known.count(path) != 0 ? opening : trying;
    read.job = lane->post([mailbox = self, path](const CancelFlag&) {
        const BusyFile working(mailbox, path);
        OpenedFrame outcome;
        outcome.path = path;
        try {
            outcome.file = bmp::FrameFile::open(path, working.progress());
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        {
            const std::lock_guard answer(mailbox->lock);
            mailbox->answered(path);
            const auto done = mailbox->reads.find(path);
            if (done != mailbox->reads.end() && !done->second.waiting.empty()) {
                const std::vector<Ticket> waiting = std::move(done->second.waiting);
                mailbox->reads.erase(done);
                for (const Ticket served : waiting) {
                    mailbox->readOf.erase(served);
                    mailbox->opened[served] = OpenedFrame{path, std::nullopt, nullptr};
                }
                mailbox->opened[waiting.back()] = std::move(outcome);
                mailbox->announce();
                return;
            }
            if (done != mailbox->reads.end())
                mailbox->reads.erase(done);
        }
        // Nobody wants it any more: the file closes here, on the lane, while still counted busy.
        outcome.file.reset();
    });
    read.lane = lane;
}

FrameReader::FrameReader(std::function<void()> resultReady, const Clock& clock)
    : mailbox_(std::make_shared<Mailbox>(clock)),
      opening_(Lane::Settings{"flimbrel-open", Lane::kPatience, Lane::kStuckAfter, clock}),
      // Four at work at most, the rest of the program's cap left to the others; a read is
      // taken as stuck after 50 ms, so files that hang take threads at up to 80 a second and
      // the frames due now still get one. Storage that merely crawls holds at most one thread
      // per file whose open is under way.
      trying_(Lane::Settings{"flimbrel-try", std::chrono::milliseconds(0), std::chrono::milliseconds(50),
                             clock, 4}),
      decoding_(Lane::Settings{"flimbrel-rows", Lane::kPatience, Lane::kStuckAfter, clock})
{
    const std::lock_guard guard(mailbox_->lock);
    mailbox_->resultReady = std::move(resultReady);
    mailbox_->opening = &opening_;
    mailbox_->trying = &trying_;
}

FrameReader::~FrameReader()
{
    {
        const std::lock_guard guard(mailbox_->lock);
        mailbox_->resultReady = nullptr;
        mailbox_->opening = nullptr;
        mailbox_->trying = nullptr;
    }
    // Both lanes stop together; their destructors then wait a moment for them.
    opening_.stop();
    trying_.stop();
    decoding_.stop();
}

FrameReader::Ticket FrameReader::open(const std::string& path)
{
    const std::lock_guard guard(mailbox_->lock);
    Mailbox& mailbox = *mailbox_;
    const Ticket ticket = ++mailbox.lastTicket;
    if (Mailbox::Work* stuck = mailbox.unanswered(path)) {
        // Told once for each piece of work that does not answer; meanwhile the file's frames
        // share the read waiting for it, or are skipped.
        const bool tell = !std::exchange(stuck->reported, true);
        if (tell || mailbox.reads.count(path) == 0) {
            std::exception_ptr failure;
            if (tell)
                failure = std::make_exception_ptr(Exception(texts::notAnswering(path)));
            mailbox.opened.emplace(ticket, OpenedFrame{path, std::nullopt, failure});
            mailbox.announce();
            return ticket;
        }
    }
    const auto [read, fresh] = mailbox.reads.try_emplace(path);
    if (fresh) {
        if (mailbox.busy.count(path) != 0) {
            read->second.deferred = true;
        } else {
            try {
                mailbox.postOpen(mailbox_, path, read->second);
            } catch (...) {
                mailbox.reads.erase(read);  // nothing is left behind that nobody takes
                throw;
            }
        }
    } else {
        // The read waiting, or under way, serves this frame too. Nothing is posted, so the
        // lanes are asked here whether their queues stalled behind a slow read.
        opening_.serveIfStalled();
        trying_.serveIfStalled();
    }
    mailbox.opened.emplace(ticket, std::nullopt);
    mailbox.readOf.emplace(ticket, path);
    read->second.waiting.push_back(ticket);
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
            if (read->second.waiting.empty() && (read->second.deferred || read->second.lane == nullptr ||
                                                 read->second.lane->drop(read->second.job)))
                mailbox.reads.erase(read);
            mailbox.readOf.erase(reading);
        }
    }
    if (outcome && outcome->file)
        dispose(std::move(*outcome->file), outcome->path);
}

void FrameReader::dispose(bmp::FrameFile file, const std::string& path)
{
    auto held = std::make_shared<bmp::FrameFile>(std::move(file));
    try {
        opening_.post([mailbox = mailbox_, path, held](const CancelFlag&) mutable {
            const BusyFile busy(mailbox, path, held->progress());
            held.reset();
        });
    } catch (...) {
        // No thread for it: the file closes here after all, rather than never.
    }
}

void FrameReader::serveIfStalled() noexcept
{
    opening_.serveIfStalled();
    trying_.serveIfStalled();
    decoding_.serveIfStalled();
}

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
    try {
        decoding_.post(
            [mailbox = mailbox_, ticket, path,
             held = std::make_shared<bmp::FrameFile>(std::move(file))](const CancelFlag& cancel) mutable {
                DecodedFrame outcome;
                {
                    // The rows' reads count where the open's did.
                    const BusyFile busy(mailbox, path, held->progress());
                    bool wanted = false;
                    {
                        const std::lock_guard guard(mailbox->lock);
                        wanted = mailbox->decoded.count(ticket) != 0;
                        if (wanted)
                            ++mailbox->decodesStarted;
                    }
                    if (!wanted) {
                        held.reset();
                        return;
                    }
                    try {
                        outcome.frame = held->decode(&cancel);
                    } catch (...) {
                        outcome.failure = std::current_exception();
                    }
                    held.reset();  // closed while still counted busy
                }
                const std::lock_guard guard(mailbox->lock);
                const auto entry = mailbox->decoded.find(ticket);
                if (entry == mailbox->decoded.end() || cancel.load())
                    return;  // the frame's memory goes back from here
                entry->second = std::move(outcome);
                mailbox->announce();
            });
    } catch (...) {
        const std::lock_guard guard(mailbox_->lock);
        mailbox_->decoded.erase(ticket);
        throw;
    }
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

int FrameReader::threads() const { return opening_.threads() + trying_.threads() + decoding_.threads(); }

}  // namespace flimbrel
