/*
 * Runs the storage helper as a child process and speaks its line protocol over one socket pair
 * that serves as the child's stdin and stdout. Construction makes a temporary folder, mounts in it
 * and returns once the helper has said "ready". After that a command is written as one line and
 * the next line read back is taken as its answer, so answers are matched to commands by order
 * alone. Teardown runs the other way round: end the helper, detach what is still mounted, then
 * delete the folder.
 */
#include "fuse_storage_mount.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Where the build put flimbrel-test-storage; empty when libfuse3 was missing.
constexpr const char* helperPath = FLIMBREL_TEST_STORAGE_HELPER;
// Applies to each awaited line; the message in readLine spells the figure out, so change both
// together.
constexpr auto answerTimeout = 10s;

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error("flimbrel-test-storage: " + what);
}

// Gives the child's pid, or -1 when it could not be started. With a negative stdioSocket the child
// keeps the caller's stdio and the log path is not used.
pid_t spawn(const char* program, const char* const* argv, int stdioSocket, const fs::path& log)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdioSocket >= 0) {
        // The socket itself is close-on-exec; the copies made by dup2 are not, so the child is
        // left with just these two.
        posix_spawn_file_actions_adddup2(&actions, stdioSocket, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, stdioSocket, STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    }
    // The helper starts with the signals a terminal or a test runner sends doing what they do.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        sigaddset(&ending, signal);
    posix_spawnattr_setsigdefault(&attributes, &ending);
    // Without these flags the mask and the default set prepared above would be ignored.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int error =
        ::posix_spawnp(&pid, program, &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// True once the child is reaped or there is none to wait for, false if it still runs at the
// deadline. After true the pid may be reused by the system, so it must not be signalled again.
bool waitForExit(pid_t pid, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
}

// What a helper that died leaves mounted: root detaches it itself, anyone else asks fusermount3.
void unmountLazily(const fs::path& mountPoint)
{
    if (::geteuid() == 0) {
        ::umount2(mountPoint.c_str(), MNT_DETACH);
        return;
    }
    const char* argv[] = {"fusermount3", "-u", "-z", "-q", mountPoint.c_str(), nullptr};
    const pid_t pid = spawn("fusermount3", argv, -1, {});
    if (pid > 0)
        waitForExit(pid, 10s);
}

std::string lastLineOf(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        if (!line.empty())
            last = line;
    }
    return last;
}

}  // namespace

FuseStorage::FuseStorage(const fs::path& source)
{
    if (*helperPath == '\0')
        fail("not built, for want of libfuse3");
    std::string pattern = (fs::temp_directory_path() / "flimbrel-storage-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        fail(std::string("no temporary folder: ") + std::strerror(errno));
    workFolder_ = pattern;
    mountPoint_ = workFolder_ / "mount";
    std::error_code error;
    fs::create_directory(mountPoint_, error);
    int ends[2] = {-1, -1};
    // If the folder or the sockets fail, nothing is spawned and the check for a negative helper_
    // below reports it.
    if (!error && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0) {
        control_ = ends[0];
        const char* argv[] = {helperPath, source.c_str(), mountPoint_.c_str(), nullptr};
        // Our copy of the helper's end is closed right afterwards; while it stayed open, readLine
        // would see no end of file from a helper that died and would wait out its timeout.
        helper_ = spawn(helperPath, argv, ends[1], workFolder_ / "helper.log");
        ::close(ends[1]);
    }
    std::string first;
    std::string problem;
    try {
        if (helper_ < 0)
            fail(std::string("cannot start ") + helperPath);
        first = readLine();
    } catch (const std::runtime_error& failure) {
        problem = failure.what();
    }
    // A constructor that throws gets no destructor call, so everything is undone here. The log is
    // read after the helper has ended but before its folder goes; its last line is preferred to
    // our own account of the failure.
    if (first != "ready") {
        stop();
        std::string said = lastLineOf(workFolder_ / "helper.log");
        fs::remove_all(workFolder_, error);
        if (said.empty())
            said = problem.empty() ? "it said \"" + first + "\"" : problem;
        fail("did not mount: " + said);
    }
}

FuseStorage::~FuseStorage()
{
    // Must come before remove_all, which would otherwise walk into the mounted tree.
    stop();
    std::error_code error;
    if (const std::string said = lastLineOf(workFolder_ / "helper.log"); !said.empty())
        std::cerr << "flimbrel-test-storage said: " << said << '\n';
    fs::remove_all(workFolder_, error);
}

void FuseStorage::delay(const std::string& folder, int milliseconds)
{
    expectOk("delay " + folder + ' ' + std::to_string(milliseconds));
}

// Use "." for all files: an empty folder leaves the helper no argument, and its error answer makes
// this throw.
void FuseStorage::hang(const std::string& folder) { expectOk("hang " + folder); }

// Only the start of a read counts: with 4096, a read at offset 0 is answered in full even if it
// runs past 4096, while one starting at 4096 is held.
void FuseStorage::hangFrom(const std::string& folder, long long bytes)
{
    expectOk("hang-from " + folder + " " + std::to_string(bytes));
}

void FuseStorage::delayOpens(const std::string& folder, int milliseconds)
{
    expectOk("delay-open " + folder + ' ' + std::to_string(milliseconds));
}

void FuseStorage::hangOpens(const std::string& folder) { expectOk("hang-open " + folder); }

// Drops the rules for reads and opens alike; the held requests have been answered by the time this
// returns.
void FuseStorage::release() { expectOk("release"); }

// Held opens are counted too, as are delayed requests that are not due yet.
int FuseStorage::heldReads()
{
    const std::string answer = ask("held");
    if (!answer.starts_with("held "))
        fail("answered \"" + answer + "\" to \"held\"");
    return std::stoi(answer.substr(5));
}

// Satisfied by COUNT or more. The count is asked for before the clock is checked, so a zero
// timeout still gets one look.
bool FuseStorage::waitUntilHeld(int count, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (heldReads() < count) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::string FuseStorage::whyUnavailable()
{
    // Worked out on the first call and kept for the life of the process; an empty reason means the
    // storage can be used.
    static const std::string reason = []() -> std::string {
        if (*helperPath == '\0')
            return "the helper was not built: libfuse3 was not found";
        if (::access(helperPath, X_OK) != 0)
            return std::string("the helper was not built: no ") + helperPath;
        // Only its being there: as anyone but root, fusermount3 opens it, not the helper.
        if (::access("/dev/fuse", F_OK) != 0)
            return "no /dev/fuse";
        try {
            // Permission to mount shows only by trying, so a real mount is made and taken down
            // again at once.
            const FuseStorage probe(fs::temp_directory_path());
        } catch (const std::runtime_error& error) {
            return std::string("mounting is not permitted: ") + error.what();
        }
        return {};
    }();
    return reason;
}

// The command must not contain a newline: the helper would answer each part, and the surplus
// answer would be taken for the next command's.
std::string FuseStorage::ask(const std::string& command)
{
    const std::string line = command + '\n';
    for (size_t sent = 0; sent < line.size();) {
        // A stream socket may accept part of the line, hence the loop. MSG_NOSIGNAL turns a dead
        // helper into an error here instead of a SIGPIPE that ends the test process.
        const ssize_t done = ::send(control_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            fail("cannot be told \"" + command + "\": " + std::strerror(errno));
        sent += static_cast<size_t>(done);
    }
    return readLine();
}

void FuseStorage::expectOk(const std::string& command)
{
    if (const std::string answer = ask(command); answer != "ok")
        fail("answered \"" + answer + "\" to \"" + command + "\"");
}

std::string FuseStorage::readLine()
{
    const auto deadline = std::chrono::steady_clock::now() + answerTimeout;
    for (;;) {
        // Bytes after the newline stay in pending_ for the next call: "ok\nhe" returns "ok" and
        // keeps "he".
        if (const size_t end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        // Rounded up, so 0.4 ms left polls for 1 ms instead of spinning with a zero timeout.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms)
            fail("no answer within 10 s");
        pollfd readable{control_, POLLIN, 0};
        // A timeout and an interrupted poll both go back to the deadline check above.
        if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[256];
        const ssize_t got = ::read(control_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            fail("ended without answering");
        pending_.append(chunk, static_cast<size_t>(got));
    }
}

// Can be called again without effect on the helper or socket, since both members are reset to -1.
void FuseStorage::stop() noexcept
{
    // The test also keeps -1 from reaching kill, where it would mean every process we may signal.
    if (helper_ > 0) {
        // The end of its input: it answers what it holds, unmounts and ends.
        ::shutdown(control_, SHUT_WR);
        if (!waitForExit(helper_, 5s)) {
            ::kill(helper_, SIGKILL);
            waitForExit(helper_, 5s);
        }
        helper_ = -1;
    }
    if (control_ >= 0)
        ::close(control_);
    control_ = -1;
    // A helper that crashed or was killed leaves its mount behind, dead.
    std::error_code error;
    // Removes just an empty folder, never a tree. It fails while something is still mounted there,
    // which is the cue to detach and try once more; a folder already gone gives false without an
    // error.
    if (!fs::remove(mountPoint_, error) && error) {
        unmountLazily(mountPoint_);
        fs::remove(mountPoint_, error);
    }
}
