#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "bmp/read_progress.h"

namespace flimbrel::bmp {

// A frame file open for reading at offsets: the decoder's one meeting with the system's files,
// implemented once per platform (system_file_posix.cpp, system_file_windows.cpp). Closed when
// this goes.
class SystemFile {
public:
    // Opens the file the UTF-8 `path` names. Throws "Cannot open file PATH" unless it is a
    // regular file that can be read: a folder, a device or a pipe has no bitmap to give.
    // Every answer of the storage counts in `progress`, when given.
    explicit SystemFile(const std::string& path, ReadProgressPtr progress = {});
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;
    ~SystemFile();

    // Where the storage's answers are counted; empty when nobody counts them.
    const ReadProgressPtr& progress() const { return progress_; }

    // The file's size when it was opened.
    std::uint64_t size() const { return size_; }

    // Copies the bytes from `offset` into `into` without moving any file position, so that
    // reads need no order; returns how many there were, fewer than asked only where the file
    // ends now. Throws "Stream read error" when the system cannot read it.
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> into) const;

    // Tells the system these bytes are about to be read, so that storage far away or slow
    // fetches them all at once, in as few requests as it can, instead of a piece per read.
    // Only a hint: nothing waits for it, and a system without it ignores it.
    void willRead(std::uint64_t offset, std::uint64_t length) const noexcept;

private:
    void answered() const noexcept
    {
        if (progress_)
            ++*progress_;
    }

    ReadProgressPtr progress_;
    std::intptr_t handle_ = -1;  // a descriptor, or a Windows HANDLE
    std::uint64_t size_ = 0;
};

}  // namespace flimbrel::bmp
