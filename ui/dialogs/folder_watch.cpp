#include "ui/dialogs/folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <array>
#include <cstring>

namespace flimbrel {

namespace {

// What changes a listing: entries come, go or are renamed, a file is written and closed, or
// the folder itself goes. Plain writes are left out: they come thousands at a time.
constexpr std::uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                   IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Changes within this time are taken together.
constexpr int kSettleMs = 500;

}  // namespace

// The inotify descriptor, closed once neither the watch nor any listing thread holds it.
struct FolderWatch::Handle {
    Handle() : fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~Handle()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    const int fd;
};

FolderWatch::FolderWatch(QObject* parent) : QObject(parent), handle_(std::make_shared<Handle>())
{
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &FolderWatch::changed);
    if (handle_->fd >= 0) {
        notifier_ = new QSocketNotifier(handle_->fd, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &FolderWatch::readChanges);
    }
}

FolderWatch::~FolderWatch() = default;

FolderWatch::Adder FolderWatch::adder() const
{
    return [handle = handle_](const QByteArray& folder) {
        return handle->fd < 0 ? -1 : ::inotify_add_watch(handle->fd, folder.constData(), kChanges);
    };
}

void FolderWatch::readChanges()
{
    alignas(inotify_event) std::array<char, 16384> buffer{};
    for (;;) {
        const ssize_t length = ::read(handle_->fd, buffer.data(), buffer.size());
        if (length <= 0) {
            return;
        }
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
            inotify_event event{};
            std::memcpy(&event, buffer.data() + at, sizeof event);
            at += static_cast<ssize_t>(sizeof event + event.len);
            if (event.wd == followed_) {
                if ((event.mask & IN_IGNORED) == 0 && !settle_.isActive()) {
                    settle_.start();
                }
            } else if ((event.mask & IN_IGNORED) == 0) {
                ::inotify_rm_watch(handle_->fd, event.wd);
            }
        }
    }
}

}  // namespace flimbrel
