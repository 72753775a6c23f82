#include <windows.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "bmp/internal/system_file.h"
#include "bmp/internal/texts.h"

namespace flimbrel::bmp {
namespace {

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The path as the system's wide functions take it; empty when it is not UTF-8, which names
// no file. The narrow functions would read it in the ANSI code page and miss any name
// outside it.
std::wstring wide(const std::string& utf8)
{
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return {};
    const int length = static_cast<int>(utf8.size());
    const int count = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (count <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(count), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, text.data(), count);
    return text;
}

}  // namespace

SystemFile::SystemFile(const std::string& path, ReadProgressPtr progress) : progress_(std::move(progress))
{
    const std::wstring name = wide(path);
    // Others may go on writing, renaming or deleting the file while a frame is read from it,
    // as they may on POSIX. A folder cannot be opened this way at all.
    const HANDLE file = name.empty() ? INVALID_HANDLE_VALUE
                                     : ::CreateFileW(name.c_str(), GENERIC_READ,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw cannotOpen(path);
    LARGE_INTEGER size = {};
    // Only disk files are frames: NUL, CON, a pipe or a serial port has no bitmap to read.
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size) || size.QuadPart < 0) {
        ::CloseHandle(file);
        throw cannotOpen(path);
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    size_ = static_cast<std::uint64_t>(size.QuadPart);
    answered();
}

SystemFile::~SystemFile() { ::CloseHandle(handleOf(handle_)); }

// Windows reads ahead of a file read in order on its own; there is no hint to give here.
void SystemFile::willRead(std::uint64_t /*offset*/, std::uint64_t /*length*/) const noexcept {}

std::size_t SystemFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    // ReadFile counts in 32 bits; a read this size is one the decoder never asks for anyway.
    constexpr std::size_t mostAtOnce = std::size_t{1} << 30;
    std::size_t done = 0;
    while (done < into.size()) {
        const std::uint64_t at = offset + done;
        // On a handle opened for plain reads, the offset here makes ReadFile read there.
        OVERLAPPED where = {};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const auto asked = static_cast<DWORD>(std::min(into.size() - done, mostAtOnce));
        DWORD got = 0;
        if (!::ReadFile(handleOf(handle_), into.data() + done, asked, &got, &where)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            throw streamReadError();
        }
        answered();
        if (got == 0)
            break;  // the end of the file, wherever it is now
        done += got;
    }
    return done;
}

}  // namespace flimbrel::bmp
