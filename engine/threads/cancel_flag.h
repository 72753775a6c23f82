#pragma once

#include <atomic>

namespace flimbrel {

// Set when a job's result is no longer wanted: long work checks it and stops early.
using CancelFlag = std::atomic<bool>;

}  // namespace flimbrel
