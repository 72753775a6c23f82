#pragma once

#include <string>
#include <vector>

namespace flimbrel::bmp::bench {

// `bmp_bench compare [ROUNDS]`: our decoder against Wuffs and Qt where the build has them,
// at 1920 × 1080 and 3840 × 2160, from memory and from a warm file, every variant. Rounds
// are interleaved (each round decodes every file with every decoder), so a slower spell of
// the machine falls on all of them alike; the tables give medians of CPU time per frame.
// Every decoder's pixels are checked against ours. `variants`, when not empty, names the only
// variants to run (rgb24, pal8, ...). Returns the exit status.
int runComparison(int rounds, const std::vector<std::string>& variants);

// `bmp_bench alternating [ROUNDS]`: what a change of frame size costs. 24-bit frames of
// 1920 × 1080 and 3840 × 2160 from memory: each size over and over, the two alternating, and
// the first frame after the spare was given back. Returns the exit status.
int runAlternatingSizes(int rounds);

}  // namespace flimbrel::bmp::bench
