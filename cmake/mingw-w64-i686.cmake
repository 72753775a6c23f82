# Cross-builds for 32-bit Windows with Debian's mingw-w64. Here size_t and pointers are 32 bits
# while file offsets stay 64, so this build is where a narrowing between them shows.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(mingw_target i686-w64-mingw32)
# Large address aware: on 64-bit Windows the program then has 4 GiB of addresses instead of 2,
# room for the largest frame (1 GiB) in one piece beside the next one being read.
set(mingw_link_flags -Wl,--large-address-aware)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
