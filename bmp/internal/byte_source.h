#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "bmp/internal/system_file.h"

namespace flimbrel::bmp {

// Where the decoder's bytes come from: memory or an open file. The stages ask only for the
// bytes they use, so a file is never read past what its image needs.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Copies the bytes from `offset` into `into`; returns how many there were, fewer than
    // asked only where the data ends.
    virtual std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> into) = 0;
    // How many bytes there probably are: exact for memory, a file's size as last measured
    // (which a file under /proc reports as 0, or a file changing under us gets wrong).
    virtual std::uint64_t sizeHint() const = 0;

    // Whether the data reaches `size` bytes.
    bool reaches(std::uint64_t size);
    // The bytes from `offset` on, at most `count`, where the source holds them in memory
    // already (no copy needed); empty for a source that must read them.
    virtual std::span<const std::uint8_t> view(std::uint64_t /*offset*/, std::uint64_t /*count*/)
    {
        return {};
    }
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> into) override;
    std::uint64_t sizeHint() const override { return bytes_.size(); }
    std::span<const std::uint8_t> view(std::uint64_t offset, std::uint64_t count) override
    {
        if (offset >= bytes_.size())
            return {};
        return bytes_.subspan(
            static_cast<std::size_t>(offset),
            static_cast<std::size_t>(std::min<std::uint64_t>(count, bytes_.size() - offset)));
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// Reads an open file at offsets.
class FileSource final : public ByteSource {
public:
    FileSource(const SystemFile& file, std::uint64_t sizeHint) : file_(file), sizeHint_(sizeHint) {}
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> into) override
    {
        return file_.readAt(offset, into);
    }
    std::uint64_t sizeHint() const override { return sizeHint_; }

private:
    const SystemFile& file_;
    std::uint64_t sizeHint_;
};

}  // namespace flimbrel::bmp
