# Cross-builds for 32-bit Windows with Debian's mingw-w64 (the POSIX thread model, which
# std::thread and std::mutex need). Here size_t and pointers are 32 bits while file offsets stay
# 64, so this build is where a narrowing between them shows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime linked in, so that a program runs without mingw's DLLs beside it. Large
# address aware: on 64-bit Windows the program then has 4 GiB of addresses instead of 2, room
# for the largest frame (1 GiB) in one piece beside the next one being read.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--large-address-aware")
# CTest runs the test programs through Wine, where this machine's Wine runs 32-bit programs.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
