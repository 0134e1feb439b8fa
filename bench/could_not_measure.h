#pragma once

// How a benchmark says that it could not measure a figure: a line on its debug console (its
// standard error) that names the program, the figure and why, and the status to end with, which
// scripts/bench.sh reads as "could not measure". The figure itself is not printed.

#include <cstdio>

namespace bench {

inline constexpr const char* kLinkDropped = "the link to the pedal dropped";

inline int couldNotMeasure(const char* program, const char* what, const char* why = kLinkDropped) {
    std::fprintf(stderr, "%s: could not measure %s: %s\n", program, what, why);
    return 1;
}

}  // namespace bench
