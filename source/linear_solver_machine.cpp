// The machine parameters of IEEE double for LAPACK, linked in place of the
// reference DLAMCH (see cmake/lapack.cmake), with the same values. LAPACK
// asks for them a few dozen times in every factorisation, and the reference
// finds each through a chain of character comparisons.
#include <limits>

#include "blas_lapack.h"

extern "C" double dlamch_(const char *cmach, std::size_t) {
  using Double = std::numeric_limits<double>;
  switch (*cmach | 0x20) {  // the letter in either case
    case 'e': return Double::epsilon() / 2;  // relative error of a rounded result
    case 's': return Double::min();          // safe minimum: its reciprocal does not overflow
    case 'b': return Double::radix;
    case 'p': return Double::epsilon();      // eps * base
    case 'n': return Double::digits;
    case 'r': return 1.0;                    // rounding to nearest
    case 'm': return Double::min_exponent;
    case 'u': return Double::min();
    case 'l': return Double::max_exponent;
    case 'o': return Double::max();
    default: return 0.0;
  }
}
