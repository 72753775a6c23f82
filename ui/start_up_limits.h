#pragma once

#include <optional>
#include <string>

namespace flimbrel {

// Open files the program needs at least: Qt's own (the display connection, its wake-ups, the
// shared memory each window paints through) and the frames on their way to the screen.
inline constexpr long kOpenFilesNeeded = 64;

// Raises the limit on open files to what the system allows (the usual soft limit of 1,024
// would let files on storage that stopped answering, each held open by its stuck read, use up
// what Qt needs to paint), then tells whether enough can be opened: why not, in one line, when
// the program cannot go on.
std::optional<std::string> openFilesShortfall();

}  // namespace flimbrel
