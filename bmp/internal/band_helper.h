#pragma once

#include <functional>

namespace flimbrel::bmp {

// Runs work(band) for every band in [0, count): on the calling thread, and on one helper
// thread as far as that thread gets the processor. Bands are taken one at a time by whichever
// thread is free, so a helper that is slow to wake (the other core busy) costs no waiting
// beyond the one band it took; every band runs exactly once. Returns when all have run; an
// exception from any band is thrown here, after the helper has let go of the job. Callers on
// several threads at once are served, the helper taking at most one of their jobs.
void runBands(int count, const std::function<void(int)>& work);

}  // namespace flimbrel::bmp
