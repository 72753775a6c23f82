// Makes the files under one folder slow, as a network share or a sleeping disk is: preloaded
// into a process (LD_PRELOAD), it delays every open and read of a path under
// FLIMBREL_SLOW_FOLDER by the milliseconds written in the file FLIMBREL_SLOW_CONTROL, read
// afresh at each call, or holds the call for as long as that file says "hang" (storage that
// stopped answering). Without the control file, calls go through at once.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

bool underSlowFolder(const char* path)
{
    const char* folder = std::getenv("FLIMBREL_SLOW_FOLDER");
    return folder != nullptr && *folder != '\0' && path != nullptr &&
           std::strncmp(path, folder, std::strlen(folder)) == 0;
}

bool fdUnderSlowFolder(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return false;
    target[length] = '\0';
    return underSlowFolder(target);
}

// The control file's word: a delay in milliseconds, "hang", or nothing.
std::string controlWord()
{
    const char* control = std::getenv("FLIMBREL_SLOW_CONTROL");
    if (control == nullptr)
        return {};
    std::FILE* file = std::fopen(control, "re");
    if (file == nullptr)
        return {};
    char word[32] = {};
    const bool read = std::fscanf(file, "%31s", word) == 1;
    std::fclose(file);
    return read ? word : "";
}

void beSlow()
{
    const int saved = errno;
    for (std::string word = controlWord(); word == "hang"; word = controlWord())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string word = controlWord();
    if (!word.empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(word.c_str())));
    errno = saved;
}

template <class Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

mode_t modeOf(int flags, va_list arguments)
{
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (underSlowFolder(path))
        beSlow();
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (underSlowFolder(path))
        beSlow();
    static const auto real = next<int (*)(const char*, int, ...)>("open64");
    return real(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (underSlowFolder(path))
        beSlow();
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    return real(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (underSlowFolder(path))
        beSlow();
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat64");
    return real(dir, path, flags, mode);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    if (fdUnderSlowFolder(fd))
        beSlow();
    static const auto real = next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    return real(fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset)
{
    if (fdUnderSlowFolder(fd))
        beSlow();
    static const auto real = next<ssize_t (*)(int, void*, size_t, off_t)>("pread64");
    return real(fd, buffer, count, offset);
}

ssize_t read(int fd, void* buffer, size_t count)
{
    if (fdUnderSlowFolder(fd))
        beSlow();
    static const auto real = next<ssize_t (*)(int, void*, size_t)>("read");
    return real(fd, buffer, count);
}

}  // extern "C"
