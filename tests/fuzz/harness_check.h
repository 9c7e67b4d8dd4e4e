// A harness's own check: what did not hold, printed, and an abort, which
// libFuzzer reports as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void check(bool holds, const char *what) {
  if (!holds) {
    std::fprintf(stderr, "harness check failed: %s\n", what);
    std::abort();
  }
}
