#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace flimbrel::bmp {

// Counts the answers a file's storage has given: one when the file opens and one for every
// read. Whoever waits on the file tells storage that crawls (the count moves) from storage that
// stopped answering (it does not).
using ReadProgress = std::atomic<std::uint64_t>;
using ReadProgressPtr = std::shared_ptr<ReadProgress>;

}  // namespace flimbrel::bmp
