// The FUSE storage the tests hang reads on: it mirrors its folder byte for byte, and its delays
// and hangs hold exactly the files they name, with the reader waiting in the kernel.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "fuse_storage_mount.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string contentsOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + file.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

void write(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Bytes that differ from one read-ahead window to the next, so a piece read from the wrong
// place shows.
std::string patterned(size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 4093 + seed) & 0xffU);
    return bytes;
}

// The scheduler state of one of this process's threads: 'D' while it waits in the kernel.
char stateOf(pid_t thread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t name = line.rfind(") ");
    return name == std::string::npos ? '?' : line[name + 2];
}

// Reads a file on a thread of its own, so that the test can watch it wait.
struct BackgroundRead {
    explicit BackgroundRead(const fs::path& file)
        : result(std::async(std::launch::async, [this, file] {
              thread = ::gettid();
              return contentsOf(file);
          }))
    {
    }
    std::atomic<pid_t> thread = 0;
    std::future<std::string> result;
};

class FuseStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = FuseStorage::whyUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        source_ = fs::temp_directory_path() / ("fuse_storage_test-" + std::to_string(::getpid()));
        for (const auto& [name, bytes] : files)
            write(source_ / name, bytes);
        storage = std::make_unique<FuseStorage>(source_);
    }
    void TearDown() override
    {
        storage.reset();
        if (!source_.empty())
            fs::remove_all(source_);
    }

    fs::path mounted(const std::string& name) const { return storage->mountPoint() / name; }

    // Several read-ahead windows, one window, and a name no text encoding would give.
    const std::string oddName = std::string("\x01 na\xff") + "me\n.bin";
    const std::map<std::string, std::string> files = {
        {"fast/frame.bin", patterned(300'000, 1)},
        {"slow/frame.bin", patterned(4'096, 2)},
        {"slow/deeper/frame.bin", patterned(70'000, 3)},
        {"odd/" + oddName, patterned(10, 4)},
    };
    std::unique_ptr<FuseStorage> storage;

private:
    fs::path source_;
};

// Releases the storage when a test ends early, before its waiting readers are joined.
struct ReleaseAtEnd {
    FuseStorage& storage;
    ~ReleaseAtEnd()
    {
        try {
            storage.release();
        } catch (const std::runtime_error&) {
        }
    }
};

TEST_F(FuseStorageTest, MirrorsFilesFoldersAndNames)
{
    for (const auto& [name, bytes] : files) {
        EXPECT_EQ(fs::file_size(mounted(name)), bytes.size()) << name;
        EXPECT_TRUE(contentsOf(mounted(name)) == bytes) << name;
    }
    std::set<std::string> listed;
    for (const auto& entry : fs::directory_iterator(mounted("odd")))
        listed.insert(entry.path().filename().string());
    EXPECT_EQ(listed, std::set<std::string>{oddName});
    EXPECT_FALSE(std::ofstream(mounted("slow/new.bin"))) << "the mount is read-only";
}

TEST_F(FuseStorageTest, HungReadWaitsInTheKernelUntilReleased)
{
    storage->hang("slow");
    BackgroundRead reading(mounted("slow/deeper/frame.bin"));
    const ReleaseAtEnd releaseAtEnd{*storage};
    ASSERT_TRUE(storage->waitUntilHeld(1));
    EXPECT_EQ(reading.result.wait_for(300ms), std::future_status::timeout);
    EXPECT_EQ(stateOf(reading.thread), 'D');
    EXPECT_TRUE(contentsOf(mounted("fast/frame.bin")) == files.at("fast/frame.bin")) << "other folders go on";
    EXPECT_EQ(storage->heldReads(), 1);

    storage->release();
    EXPECT_TRUE(reading.result.get() == files.at("slow/deeper/frame.bin"));
    EXPECT_EQ(storage->heldReads(), 0);
}

TEST_F(FuseStorageTest, HungOpenWaitsUntilReleased)
{
    storage->hangOpens("slow");
    EXPECT_TRUE(contentsOf(mounted("fast/frame.bin")) == files.at("fast/frame.bin"));
    BackgroundRead reading(mounted("slow/frame.bin"));
    const ReleaseAtEnd releaseAtEnd{*storage};
    ASSERT_TRUE(storage->waitUntilHeld(1));
    EXPECT_EQ(reading.result.wait_for(300ms), std::future_status::timeout);

    storage->release();
    EXPECT_TRUE(reading.result.get() == files.at("slow/frame.bin"));
}

// A signal (no SA_RESTART) ends the wait for a delayed open: the kernel tells the storage, which
// drops the request as a network client drops a call nobody waits for.
TEST_F(FuseStorageTest, DelayedOpenIsDroppedWhenItsCallerGivesUp)
{
    struct sigaction quiet{};
    quiet.sa_handler = [](int) {};
    struct sigaction previous{};
    ::sigaction(SIGUSR1, &quiet, &previous);
    storage->delayOpens("slow", 60'000);
    std::atomic<int> error = -1;
    std::thread opener([&] {
        const int fd = ::open(mounted("slow/frame.bin").c_str(), O_RDONLY | O_CLOEXEC);
        error = fd < 0 ? errno : 0;
        if (fd >= 0)
            ::close(fd);
    });
    const bool held = storage->waitUntilHeld(1);
    ::pthread_kill(opener.native_handle(), SIGUSR1);
    bool dropped = false;
    for (int tries = 0; held && !dropped && tries < 500; ++tries) {
        dropped = storage->heldReads() == 0;
        std::this_thread::sleep_for(10ms);
    }
    storage->release();
    opener.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_TRUE(held);
    EXPECT_TRUE(dropped);
    EXPECT_EQ(error, EINTR);
}

TEST_F(FuseStorageTest, DelayedReadTakesItsTimeAndNoOtherFolderWaits)
{
    storage->delay("slow", 300);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(contentsOf(mounted("slow/frame.bin")) == files.at("slow/frame.bin"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);

    // A delay long enough to last the test: the other folder is read meanwhile, and release
    // answers the waiting read early.
    storage->delay("slow", 60'000);
    BackgroundRead reading(mounted("slow/frame.bin"));
    const ReleaseAtEnd releaseAtEnd{*storage};
    ASSERT_TRUE(storage->waitUntilHeld(1));
    EXPECT_TRUE(contentsOf(mounted("fast/frame.bin")) == files.at("fast/frame.bin"));
    EXPECT_EQ(storage->heldReads(), 1);
    storage->release();
    EXPECT_TRUE(reading.result.get() == files.at("slow/frame.bin"));
}

TEST_F(FuseStorageTest, EndingAnswersWhatIsHeldAndUnmounts)
{
    storage->hang(".");
    BackgroundRead reading(mounted("slow/frame.bin"));
    ASSERT_TRUE(storage->waitUntilHeld(1));
    const fs::path mountPoint = storage->mountPoint();
    storage.reset();
    EXPECT_TRUE(reading.result.get() == files.at("slow/frame.bin"));
    EXPECT_FALSE(fs::exists(mountPoint));
}

TEST_F(FuseStorageTest, CommandItDoesNotUnderstandFails)
{
    EXPECT_THROW(storage->delay("slow", -1), std::runtime_error);
    EXPECT_EQ(storage->heldReads(), 0) << "it still answers";
}

}  // namespace
