// Storage that is slow or stops answering the way real storage does, for the tests: a FUSE file
// system that mirrors the folder SOURCE read-only at MOUNTPOINT and answers the reads of chosen
// folders late, or not at all until told. A reader of a held file waits in the kernel, where a
// signal handler cannot reach it, as it would on a network share or a dying disk.
//
// usage: flimbrel-test-storage SOURCE MOUNTPOINT
// Prints "ready" once the mount is usable, then reads commands on stdin, one a line, and answers
// each with "ok" once it took effect ("error ..." for a line it does not understand):
//   delay FOLDER MS    reads of files under MOUNTPOINT/FOLDER ("." for all) are answered MS
//                      milliseconds after they arrive
//   hang FOLDER        reads of files under FOLDER are not answered until "release"
//   hang-from FOLDER BYTES
//                      the same for the reads that start at BYTES or later: the header of a
//                      file comes, its rows never do
//   delay-open FOLDER MS, hang-open FOLDER
//                      the same for opening a file under FOLDER
//   release            everything held or delayed is answered now, and from then on at once
//   held               answers "held N": the requests held or waiting out a delay right now
// A command replaces the folder's earlier one of its kind (reads or opens); the longest folder
// that holds a file decides.
// Requests already held keep their answer time. On stdin's end, SIGTERM or SIGINT it answers
// everything held, unmounts and ends with status 0.
//
// Requests are answered with real data, read from SOURCE when the answer is due.
//
// Interrupts: the kernel sends one when the thread waiting on a request gets a signal. A delayed
// request is then answered with EINTR at once, as a network client drops a call nobody waits
// for; a hung one ignores it, because storage that stopped answering answers nothing. Only opens
// get there: buffered reads go out as background requests (FUSE's asynchronous reads), whose
// reader waits for the page instead, so no interrupt ever comes for a read.
// What a caller sees, as measured on Linux 6.18: a thread in a held read waits in state D on the
// page (wchan folio_wait_bit_common), runs no signal handler, and ends at once on SIGKILL or its
// process's exit while its request stays held here. A thread in a held open waits in
// request_wait_answer (S, then D once signalled); killed or exiting, its process stays a zombie
// until the open is answered.
//
// Opens give keep_cache = 0, so every open drops the file's cached pages and the next read asks
// again; reads stay buffered (no direct_io), one request per read-ahead window. Names are kept
// as the bytes they are; symbolic links show as what they point to.
//
// One thread serves the kernel, the commands and the timers from one poll loop: a held request
// is a stored fuse_req_t, so any number can be held at no cost.
//
// A MOUNTPOINT left mounted by a helper that was killed ("Transport endpoint is not connected")
// is unmounted lazily before mounting again.
#define FUSE_USE_VERSION 34
#include <fuse_lowlevel.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr Clock::time_point never = Clock::time_point::max();  // when a hung request is due

// Inode numbers for the paths the kernel has looked up, relative to SOURCE ("" is the root).
// Never forgotten: a test's tree is small, and a stable number keeps the kernel's view simple.
class InodeTable {
public:
    InodeTable() : paths_{""} { numbers_.emplace("", FUSE_ROOT_ID); }

    fuse_ino_t numberOf(const std::string& path)
    {
        const auto [it, added] = numbers_.emplace(path, paths_.size() + FUSE_ROOT_ID);
        if (added)
            paths_.push_back(path);
        return it->second;
    }
    const std::string* pathOf(fuse_ino_t ino) const
    {
        return ino >= FUSE_ROOT_ID && ino - FUSE_ROOT_ID < paths_.size() ? &paths_[ino - FUSE_ROOT_ID]
                                                                         : nullptr;
    }

private:
    std::vector<std::string> paths_;
    std::unordered_map<std::string, fuse_ino_t> numbers_;
};

std::string childPath(const std::string& parent, const char* name)
{
    return parent.empty() ? std::string(name) : parent + '/' + name;
}

// What a folder's rule does to the reads, or the opens, under it.
struct Rule {
    bool hangs = false;
    int milliseconds = 0;
    off_t hangsFrom = 0;  // with `hangs`: the reads that start before it are answered
};

// A read or an open, answered at once or kept for later.
struct Request {
    fuse_req_t request = nullptr;
    bool isOpen = false;
    fuse_ino_t ino = 0;
    fuse_file_info file{};
    size_t size = 0;
    off_t offset = 0;
    Clock::time_point due = never;
    bool interrupted = false;
};

struct Storage {
    std::string source;
    InodeTable inodes;
    // By folder relative to SOURCE ("" is all): one set for reads, one for opens.
    std::map<std::string, Rule> readRules;
    std::map<std::string, Rule> openRules;
    std::list<Request> held;
    bool initialized = false;

    std::string full(const std::string& path) const { return path.empty() ? source : source + '/' + path; }

    // The rule of the longest folder that holds PATH.
    const Rule* ruleFor(const std::string& path, bool forOpen) const
    {
        const Rule* found = nullptr;
        size_t foundLength = 0;
        for (const auto& [folder, rule] : forOpen ? openRules : readRules) {
            const bool holds = folder.empty() || (path.size() > folder.size() && path.starts_with(folder) &&
                                                  path[folder.size()] == '/');
            if (holds && (found == nullptr || folder.size() >= foundLength)) {
                found = &rule;
                foundLength = folder.size();
            }
        }
        return found;
    }
};

Storage& storageOf(fuse_req_t request) { return *static_cast<Storage*>(fuse_req_userdata(request)); }

void replyAttributes(fuse_req_t request, fuse_ino_t ino, const std::string& path)
{
    struct stat attributes{};
    if (::stat(storageOf(request).full(path).c_str(), &attributes) != 0) {
        fuse_reply_err(request, errno);
        return;
    }
    attributes.st_ino = ino;
    fuse_reply_attr(request, &attributes, 0.0);
}

void answer(Request& call, Storage& storage)
{
    if (call.interrupted) {
        fuse_reply_err(call.request, EINTR);
        return;
    }
    if (call.isOpen) {
        const std::string* path = storage.inodes.pathOf(call.ino);
        const int fd = path == nullptr ? -1 : ::open(storage.full(*path).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            fuse_reply_err(call.request, path == nullptr ? ENOENT : errno);
            return;
        }
        call.file.fh = static_cast<uint64_t>(fd);
        call.file.keep_cache = 0;
        call.file.direct_io = 0;
        if (fuse_reply_open(call.request, &call.file) != 0)
            ::close(fd);  // the caller is gone; no release will come
        return;
    }
    std::vector<char> data(call.size);
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t got = ::pread(static_cast<int>(call.file.fh), data.data() + done, data.size() - done,
                                    call.offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            fuse_reply_err(call.request, errno);
            return;
        }
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    fuse_reply_buf(call.request, data.data(), done);
}

void answerDue(Storage& storage, bool all)
{
    const auto now = Clock::now();
    for (auto it = storage.held.begin(); it != storage.held.end();) {
        if (all || it->interrupted || it->due <= now) {
            answer(*it, storage);
            it = storage.held.erase(it);
        } else {
            ++it;
        }
    }
}

void onInterrupt(fuse_req_t request, void* data)
{
    auto& storage = *static_cast<Storage*>(data);
    for (Request& held : storage.held) {
        if (held.request == request && held.due != never)
            held.interrupted = true;  // answered by the loop once this call is over
    }
}

// Answers at once, or keeps the request for later when a rule says so.
void serve(Request request, Storage& storage)
{
    const std::string* path = storage.inodes.pathOf(request.ino);
    const Rule* rule = path == nullptr ? nullptr : storage.ruleFor(*path, request.isOpen);
    if (rule != nullptr && rule->hangs && request.offset < rule->hangsFrom)
        rule = nullptr;
    if (rule != nullptr && !rule->hangs && rule->milliseconds > 0)
        request.due = Clock::now() + std::chrono::milliseconds(rule->milliseconds);
    if (rule == nullptr || (!rule->hangs && request.due == never)) {
        answer(request, storage);
        return;
    }
    storage.held.push_back(request);
    fuse_req_interrupt_func(request.request, onInterrupt, &storage);
}

void doInit(void* data, fuse_conn_info* /*connection*/) { static_cast<Storage*>(data)->initialized = true; }

void doLookup(fuse_req_t request, fuse_ino_t parent, const char* name)
{
    Storage& storage = storageOf(request);
    const std::string* parentPath = storage.inodes.pathOf(parent);
    if (parentPath == nullptr) {
        fuse_reply_err(request, ENOENT);
        return;
    }
    const std::string path = childPath(*parentPath, name);
    fuse_entry_param entry{};
    if (::stat(storage.full(path).c_str(), &entry.attr) != 0) {
        fuse_reply_err(request, errno);
        return;
    }
    entry.ino = storage.inodes.numberOf(path);
    entry.attr.st_ino = entry.ino;
    entry.generation = 1;
    // No caching of names or attributes: a test may change SOURCE between two steps.
    entry.attr_timeout = 0.0;
    entry.entry_timeout = 0.0;
    fuse_reply_entry(request, &entry);
}

void doGetattr(fuse_req_t request, fuse_ino_t ino, fuse_file_info* /*file*/)
{
    const std::string* path = storageOf(request).inodes.pathOf(ino);
    if (path == nullptr) {
        fuse_reply_err(request, ENOENT);
        return;
    }
    replyAttributes(request, ino, *path);
}

void doOpen(fuse_req_t request, fuse_ino_t ino, fuse_file_info* file)
{
    if ((file->flags & O_ACCMODE) != O_RDONLY) {
        fuse_reply_err(request, EROFS);
        return;
    }
    Request call;
    call.request = request;
    call.isOpen = true;
    call.ino = ino;
    call.file = *file;
    serve(call, storageOf(request));
}

void doRead(fuse_req_t request, fuse_ino_t ino, size_t size, off_t offset, fuse_file_info* file)
{
    Request call;
    call.request = request;
    call.ino = ino;
    call.file = *file;
    call.size = size;
    call.offset = offset;
    serve(call, storageOf(request));
}

void doRelease(fuse_req_t request, fuse_ino_t /*ino*/, fuse_file_info* file)
{
    ::close(static_cast<int>(file->fh));
    fuse_reply_err(request, 0);
}

// An open folder and where its reading stands: an entry that did not fit the last answer is
// kept for the next.
struct OpenFolder {
    DIR* stream = nullptr;
    off_t offset = 0;
    dirent* pending = nullptr;
};

OpenFolder* openFolderOf(const fuse_file_info* file)
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the kernel keeps our pointer as a number
    return reinterpret_cast<OpenFolder*>(static_cast<uintptr_t>(file->fh));
}

void doOpendir(fuse_req_t request, fuse_ino_t ino, fuse_file_info* file)
{
    Storage& storage = storageOf(request);
    const std::string* path = storage.inodes.pathOf(ino);
    DIR* stream = path == nullptr ? nullptr : ::opendir(storage.full(*path).c_str());
    if (stream == nullptr) {
        fuse_reply_err(request, path == nullptr ? ENOENT : errno);
        return;
    }
    file->fh = reinterpret_cast<uintptr_t>(new OpenFolder{stream, 0, nullptr});
    if (fuse_reply_open(request, file) != 0) {
        ::closedir(stream);
        delete openFolderOf(file);
    }
}

void doReaddir(fuse_req_t request, fuse_ino_t /*ino*/, size_t size, off_t offset, fuse_file_info* file)
{
    OpenFolder& folder = *openFolderOf(file);
    if (offset != folder.offset) {
        ::seekdir(folder.stream, offset);
        folder.pending = nullptr;
        folder.offset = offset;
    }
    std::vector<char> buffer(size);
    size_t used = 0;
    for (;;) {
        if (folder.pending == nullptr) {
            errno = 0;
            folder.pending = ::readdir(folder.stream);
            if (folder.pending == nullptr) {
                if (errno != 0 && used == 0) {
                    fuse_reply_err(request, errno);
                    return;
                }
                break;
            }
        }
        struct stat attributes{};
        attributes.st_ino = folder.pending->d_ino;
        attributes.st_mode = static_cast<mode_t>(folder.pending->d_type) << 12U;
        const off_t next = folder.pending->d_off;
        const size_t length = fuse_add_direntry(request, buffer.data() + used, size - used,
                                                folder.pending->d_name, &attributes, next);
        if (length > size - used)
            break;
        used += length;
        folder.pending = nullptr;
        folder.offset = next;
    }
    fuse_reply_buf(request, buffer.data(), used);
}

void doReleasedir(fuse_req_t request, fuse_ino_t /*ino*/, fuse_file_info* file)
{
    OpenFolder* folder = openFolderOf(file);
    ::closedir(folder->stream);
    delete folder;
    fuse_reply_err(request, 0);
}

void doStatfs(fuse_req_t request, fuse_ino_t /*ino*/)
{
    struct statvfs figures{};
    if (::statvfs(storageOf(request).source.c_str(), &figures) != 0) {
        fuse_reply_err(request, errno);
        return;
    }
    fuse_reply_statfs(request, &figures);
}

// "slow", "./slow/", "." and "" all name folders relative to SOURCE the same way.
std::string normalFolder(std::string folder)
{
    while (folder.starts_with("./"))
        folder.erase(0, 2);
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder == "." ? std::string() : folder;
}

// Carries out one command line and gives the answer line.
std::string command(Storage& storage, const std::string& line)
{
    const size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    const bool forOpens = verb.ends_with("-open");
    auto& rules = forOpens ? storage.openRules : storage.readRules;
    if (verb == "delay" || verb == "delay-open") {
        // The folder is everything up to the last space, so it may hold spaces itself.
        const size_t last = rest.rfind(' ');
        char* end = nullptr;
        const long milliseconds =
            last == std::string::npos ? -1 : std::strtol(rest.c_str() + last + 1, &end, 10);
        if (milliseconds < 0 || milliseconds > std::numeric_limits<int>::max() || end == nullptr ||
            *end != '\0')
            return "error usage: " + verb + " FOLDER MS";
        rules[normalFolder(rest.substr(0, last))] = Rule{false, static_cast<int>(milliseconds)};
    } else if (verb == "hang-from") {
        const size_t last = rest.rfind(' ');
        char* end = nullptr;
        const long long bytes =
            last == std::string::npos ? -1 : std::strtoll(rest.c_str() + last + 1, &end, 10);
        if (bytes < 0 || end == nullptr || *end != '\0')
            return "error usage: hang-from FOLDER BYTES";
        rules[normalFolder(rest.substr(0, last))] = Rule{true, 0, static_cast<off_t>(bytes)};
    } else if (verb == "hang" || verb == "hang-open") {
        if (rest.empty())
            return "error usage: " + verb + " FOLDER";
        rules[normalFolder(rest)] = Rule{true, 0};
    } else if (verb == "release" && rest.empty()) {
        storage.readRules.clear();
        storage.openRules.clear();
        answerDue(storage, true);
    } else if (verb == "held" && rest.empty()) {
        return "held " + std::to_string(storage.held.size());
    } else {
        return "error unknown command: " + line;
    }
    return "ok";
}

// Answers every complete line in INPUT; false once stdout is gone.
bool runCommands(Storage& storage, std::string& input)
{
    for (size_t end = input.find('\n'); end != std::string::npos; end = input.find('\n')) {
        std::string line = input.substr(0, end);
        input.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (std::printf("%s\n", command(storage, line).c_str()) < 0 || std::fflush(stdout) != 0)
            return false;
    }
    return true;
}

int untilDue(const Storage& storage)
{
    Clock::time_point first = never;
    for (const Request& held : storage.held)
        first = std::min(first, held.due);
    if (first == never)
        return -1;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(wait)>(wait, 0, 60'000));
}

// A mount point whose helper was killed still holds a dead mount: take it away first.
void unmountLeftover(const char* mountPoint)
{
    struct stat unused{};
    if (::stat(mountPoint, &unused) == 0 || errno != ENOTCONN)
        return;
    if (::umount2(mountPoint, MNT_DETACH) == 0)
        return;
    const char* argv[] = {"fusermount3", "-u", "-z", "-q", mountPoint, nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "fusermount3", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0)
        ::waitpid(pid, nullptr, 0);
}

// Serves the kernel and the commands until stdin ends, a signal comes or the mount goes.
int serveUntilTold(fuse_session* session, Storage& storage, int signals)
{
    fuse_buf buffer{};
    std::string input;
    bool announced = false;
    int status = 0;
    for (bool running = true; running;) {
        pollfd watched[] = {
            {fuse_session_fd(session), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}, {signals, POLLIN, 0}};
        if (::poll(watched, 3, untilDue(storage)) < 0 && errno != EINTR) {
            std::perror("flimbrel-test-storage: poll");
            status = 1;
            break;
        }
        if ((watched[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
            const int got = fuse_session_receive_buf(session, &buffer);
            if (got > 0) {
                fuse_session_process_buf(session, &buffer);
            } else if (got != -EINTR && got != -EAGAIN && got != -ENOENT) {
                running = false;  // unmounted from outside, or the connection was aborted
            }
        }
        if (!announced && storage.initialized) {
            announced = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
        if ((watched[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            char chunk[4096];
            const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (got > 0) {
                input.append(chunk, static_cast<size_t>(got));
                running = runCommands(storage, input);
            } else if (got == 0 || errno != EINTR) {
                running = false;
            }
        }
        if (watched[2].revents != 0)
            running = false;
        answerDue(storage, !running);
    }
    std::free(buffer.mem);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE MOUNTPOINT\n", argv[0]);
        return 2;
    }
    Storage storage;
    storage.source = argv[1];
    struct stat sourceAttributes{};
    if (::stat(argv[1], &sourceAttributes) != 0 || !S_ISDIR(sourceAttributes.st_mode)) {
        std::fprintf(stderr, "flimbrel-test-storage: %s is not a folder\n", argv[1]);
        return 1;
    }
    // The signals that end it are read in the loop; a reader that left stdout is no reason to die.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &ending, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    const int signals = ::signalfd(-1, &ending, SFD_CLOEXEC);

    fuse_lowlevel_ops operations{};
    operations.init = doInit;
    operations.lookup = doLookup;
    operations.getattr = doGetattr;
    operations.open = doOpen;
    operations.read = doRead;
    operations.release = doRelease;
    operations.opendir = doOpendir;
    operations.readdir = doReaddir;
    operations.releasedir = doReleasedir;
    operations.statfs = doStatfs;

    char program[] = "flimbrel-test-storage";
    char option[] = "-o";
    char mountOptions[] = "ro,fsname=flimbrel-test-storage,subtype=flimbrel-test-storage";
    char* arguments[] = {program, option, mountOptions, nullptr};
    fuse_args args = FUSE_ARGS_INIT(3, arguments);
    fuse_session* session = fuse_session_new(&args, &operations, sizeof operations, &storage);
    fuse_opt_free_args(&args);
    if (session == nullptr || signals < 0)
        return 1;
    unmountLeftover(argv[2]);
    if (fuse_session_mount(session, argv[2]) != 0) {
        fuse_session_destroy(session);
        return 1;
    }
    const int status = serveUntilTold(session, storage, signals);
    fuse_session_unmount(session);
    fuse_session_destroy(session);
    return status;
}
