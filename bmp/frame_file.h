#pragma once

#include <memory>
#include <string>

#include "bmp/decoder.h"
#include "bmp/read_progress.h"
#include "error/exception.h"

namespace flimbrel::bmp {

// A frame file opened and read up to its pixel rows. Opening reads the headers, the masks and
// the colour table and checks them, so that every failure a file can be found to have fails
// there; the rows are read later, when the frame is wanted, from the same open file. The file
// is closed when this goes.
class FrameFile {
public:
    // Throws flimbrel::Exception("Cannot open file " + path) when it cannot be read, and
    // DecodeError ("Stream read error", "Bitmap image is not valid") for a bad header.
    // Every answer of the storage, from the open to the last row read, counts in `progress`.
    static FrameFile open(const std::string& path, ReadProgressPtr progress = {});

    FrameFile(FrameFile&&) noexcept;
    FrameFile& operator=(FrameFile&&) noexcept;
    ~FrameFile();

    // Where the storage's answers for this file are counted, as given to open().
    const ReadProgressPtr& progress() const;

    // The frame's size; 0 × 0 for a file with nothing to show (an empty file).
    int width() const;
    int height() const;

    // Sets aside the memory the pixels will take, so that a frame the system cannot hold fails
    // here with "Bitmap image is not valid" rather than when its rows are read.
    void reserveMemory();
    // Gives the reserved memory back, for the next frame to take.
    void releaseMemory();
    // Reads the rows (through a small buffer, only the bytes the image uses) and converts them.
    // A file cut short or rewritten since it was opened shows zero rows for what is missing.
    // Throws "Stream read error" when the file can no longer be read, and "Bitmap image is not
    // valid" when no memory was reserved and none can be had. Once `cancel` is set it stops
    // early and the frame it returns is not to be shown.
    Frame decode(const CancelFlag* cancel = nullptr);

private:
    struct Opened;
    explicit FrameFile(std::unique_ptr<Opened> opened);
    friend Frame readFrameFileSplitFrom(const std::string& path, std::size_t splitFrom);

    Frame decodeSplitFrom(std::size_t splitFrom, const CancelFlag* cancel);

    std::unique_ptr<Opened> opened_;
};

// The failure of a file that cannot be read: "Cannot open file PATH".
Exception cannotOpenFile(const std::string& path);

// Opens the file and decodes it in one go.
Frame readFrameFile(const std::string& path);

}  // namespace flimbrel::bmp
