#include "relations.h"

#include <cmath>

#include "c_locale.h"
#include "messages.h"

namespace {
// Relation and crossing texts are cut to 400 characters by the formats.
constexpr std::size_t lineLength = 1024;

void logEpsilonIncrease(const char *relationText, double epsilon) {
  char line[lineLength];
  snprintf_C(line, sizeof line, "Warning: Event epsilon of %.400s increased to %g.\n", relationText,
             epsilon);
  printLine(line);
}

void logDecision(const char *relationText, int truth, const char *crossingText, double value) {
  char line[lineLength];
  snprintf_C(line, sizeof line, "Expression %.400s became %s ( %.400s = %g )", relationText,
             truth ? "true" : "false", crossingText, value);
  printLine(line);
}
}  // namespace

void evaluateRelation(const char *relationText, const char *crossingText, int *state,
                      double *memory, double *sign, double eps, double value, int initial,
                      int flags, int *iterate, int kind, int invert, int offsetMode,
                      double threshold, int lateIteration) {
  // Once evaluated in this event, the relation must move past its offset to
  // switch back. A NaN fails both comparisons, so it decides false.
  const double z = offsetMode ? value - *memory : value;
  const int test = kind == relationAbove ? (z > 0) : (z < 0);
  const bool onSignSide = test == kind;
  *sign = onSignSide ? eps : -eps;
  const int truth = invert ? !test : test;
  const double magnitude = std::fabs(value);

  if (truth == *state) {
    if (!initial) {
      // Unchanged: only a first evaluation refreshes the offset, to eps near
      // the switching point and to almost nothing far from it.
      if (!offsetMode) {
        if (eps > magnitude)
          *memory = *sign;
        else if (magnitude > threshold && magnitude > 100 * eps)
          *memory = *sign * 1e-6;
      }
      *state = truth;
      return;
    }
  } else if (!initial) {
    *iterate = 1;
  }

  double m;
  if (!offsetMode) {
    m = magnitude >= 100 * eps ? *sign * 1e-6 : *sign;
  } else if (threshold > magnitude && lateIteration) {
    // Still on the switching point after five iterations: widen tenfold per
    // call, but never past the threshold (nor below eps).
    m = std::fmax(eps, std::fmin(10 * std::fabs(*memory), threshold));
    if (m > eps && (flags & logEvents)) logEpsilonIncrease(relationText, m);
    if (!onSignSide) m = -m;
  } else {
    m = std::fmax(std::fabs(*memory), eps);
    if (!onSignSide) m = -m;
  }
  *memory = m;

  if ((flags & logEvents) &&
      (!initial || ((flags & logInitialRelations) && (!offsetMode || truth != *state))))
    logDecision(relationText, truth, crossingText, value);
  *state = truth;
}
