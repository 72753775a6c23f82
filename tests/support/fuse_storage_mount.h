#pragma once
// A test's own slow or hung storage: runs flimbrel-test-storage on a fresh temporary mount point
// that mirrors a folder, and tells it which reads to delay or hold. A reader of a held file waits
// in the kernel until release(), as on a share or a disk that stopped answering.
//
//     if (const std::string why = FuseStorage::whyUnavailable(); !why.empty())
//         GTEST_SKIP() << why;
//     FuseStorage storage(frames);
//     storage.hang("slow");   // reads under mountPoint()/slow now wait
//
// Every call throws std::runtime_error when the helper does not answer as it should.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

class FuseStorage {
public:
    explicit FuseStorage(const std::filesystem::path& source);
    // Answers whatever is held, unmounts and removes the mount point.
    ~FuseStorage();
    FuseStorage(const FuseStorage&) = delete;
    FuseStorage& operator=(const FuseStorage&) = delete;

    const std::filesystem::path& mountPoint() const { return mountPoint_; }

    // FOLDER is relative to the mount point; "." means every file.
    void delay(const std::string& folder, int milliseconds);
    void hang(const std::string& folder);
    // Only the reads that start at `bytes` or later wait: a file's header comes, its rows never.
    void hangFrom(const std::string& folder, long long bytes);
    // The same for opening the files under FOLDER.
    void delayOpens(const std::string& folder, int milliseconds);
    void hangOpens(const std::string& folder);
    void release();
    // The requests (reads and opens) held or waiting out a delay right now.
    int heldReads();
    // Waits until at least COUNT requests are held, that is until their callers wait in the
    // kernel; false when the time runs out first.
    bool waitUntilHeld(int count, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Empty when a mount can be made here; otherwise the reason in one line, for a test's skip.
    static std::string whyUnavailable();

private:
    std::string ask(const std::string& command);
    void expectOk(const std::string& command);
    std::string readLine();
    void stop() noexcept;

    std::filesystem::path workFolder_;
    std::filesystem::path mountPoint_;
    pid_t helper_ = -1;
    int control_ = -1;     // the helper's stdin and stdout
    std::string pending_;  // what the helper wrote past the last whole line
};
