#include "mixed_system.h"

#include <algorithm>

#include "blas_lapack.h"
#include "linear_solver.h"
#include "messages.h"
#include "model_contract.h"

int mixedSystemInconsistent = 0;

namespace {

constexpr int passLimit = 13;
constexpr double stepTolerance = 0.001;
constexpr double fullStep = 0.999;  // a first crossing this late accepts the whole step
constexpr double separation = 1e-12;

// Crossing fractions of one attempt: the smallest and the second smallest;
// fractions closer than the separation count as one.
struct Crossings {
  double smallest = 1.0;
  double second = 1.0;

  void add(double w) {
    if (w < smallest) {
      if (w < smallest - separation) second = smallest;
      smallest = w;
    } else if (w < second - separation && w > smallest + separation) {
      second = w;
    }
  }
};

// Attempt -1 records the relation values of the state before the pass;
// attempt 0 recomputes the booleans at the new reals and, when a relation
// changed sign on the way, moves the reals back to just past the first
// crossing; attempt 1 recomputes the booleans at that shortened point.
void runAttempts(const MixedSystem &system, MixedSystemRun &run, double *const *moved, bool stepControl) {
  const bool logging = run.messageFlags & logEvents;
  int attempt = -1;
  int attemptState = 1;
  while (attemptState != 0) {
    Crossings crossings;
    if (attempt >= 0) system.booleanPart(run);
    if (stepControl) {
      for (int i = 0; i < system.relationCount; ++i) {
        const RelationSlot &slot = relationSlots[system.relations[i]];
        double &saved = system.savedRelations[i];
        if (attempt == -1) {
          saved = slot.evaluated ? slot.value : 0.0;
        } else if (saved * slot.value < 0) {
          crossings.add(saved / (saved - slot.value));
        }
      }
    }
    if (attempt != -1) {
      if (attemptState == 2) break;
      attemptState = 2;
      double fraction = crossings.smallest;
      if (fraction >= fullStep) {
        fraction = 1.0;
        attemptState = 0;
      } else {
        run.continueFlag = 1;
        fraction = std::min((crossings.smallest + crossings.second) / 2, crossings.smallest + stepTolerance);
        if (logging) printNamedValue("Shorter attempt for mixed equation system", fraction);
      }
#pragma GCC unroll 4
      for (int i = 0; i < system.movedCount; ++i) {
        double &saved = system.savedReals[i];
        double &u = *moved[i];
        if (fraction < 1.0) u = saved + fraction * (u - saved);
        saved = u;
      }
    }
    ++attempt;
  }
}

void runPass(const MixedSystem &system, MixedSystemRun &run, double *const *moved) {
  system.realPart(run);
  const bool stepControl = eventFlag && run.passCount >= 2;
  runAttempts(system, run, moved, stepControl);
}

// The pass count is tested before the inconsistency is cleared, so that a
// thirteenth pass that was inconsistent is treated like any other last pass
// that was: retried through the event iteration at an event, an error
// otherwise.
void dynamicPasses(const MixedSystem &system, MixedSystemRun &run, double *const *moved) {
  for (;;) {
    const bool exhausted = run.continueFlag && run.passCount >= passLimit;
    if (exhausted && (run.messageFlags & logEvents))
      printNamedValue("Fix point iteration did not converge at time :", currentTime);
    if (!run.continueFlag || exhausted) {
      if (mixedSystemInconsistent && eventFlag) {
        iterateAgain = 1;
        mixedSystemInconsistent = 0;
        mixedSystemRetry = 1;
      }
      return;
    }
    if (mixedSystemInconsistent && run.passCount > 0 && !(run.messageFlags & quiet))
      printLine("Fixed point iterating to handle problem.");
    run.continueFlag = 0;
    mixedSystemInconsistent = 0;
    ++run.passCount;
    runPass(system, run, moved);
  }
}

// Returns 0 when the system asked the driver for global homotopy.
int initialPasses(const MixedSystem &system, MixedSystemRun &run, double *const *moved, int *QiErr) {
  const bool quietRun = run.messageFlags & quiet;
  for (;;) {
    if (!run.continueFlag) return 1;
    ++run.passCount;
    if (run.passCount > passLimit) {
      if ((run.messageFlags & logEvents) || (mixedSystemInconsistent && !quietRun))
        printNamedValue("Fix point iteration did not converge at time :", currentTime);
      return 1;
    }
    if (mixedSystemInconsistent && homotopyUsed && !homotopyActive) {
      if (!quietRun) printLine("Solving using global homotopy-method.");
      mixedSystemInconsistent = 0;
      homotopyActive = 1;
      modelStatus = qiHomotopyGlobal;
      *QiErr = qiHomotopyGlobal;
      return 0;
    }
    if (mixedSystemInconsistent && !quietRun) printLine("Fixed point iterating to handle problem.");
    run.continueFlag = 0;
    mixedSystemInconsistent = 0;
    runPass(system, run, moved);
  }
}

}  // namespace

int runMixedSystem(const MixedSystem &system, MixedVariant variant, void *model, double *const *moved,
                   const int *IUSER, int *QiErr) {
  MixedSystemRun run;
  run.model = model;
  run.messageFlags = IUSER[iuserMessageFlags];
  run.keepDiscrete = IUSER[iuserKeepDiscrete];
  if (variant == MixedVariant::dynamic) {
    dynamicPasses(system, run, moved);
  } else if (!initialPasses(system, run, moved, QiErr)) {
    return 0;
  }
  if (mixedSystemInconsistent) {
    *QiErr = mixedSystemInconsistent;
    return 0;
  }
  return 1;
}

void storeMixedBoolean(MixedSystemRun &run, double *cell, const char *name, bool value) {
  const double v = value ? 1.0 : 0.0;
  if (run.keepDiscrete || v == *cell) return;
  *cell = v;
  run.continueFlag = 1;
  if (run.messageFlags & logEvents) logVariableChange(name, v, currentTime);
}

double solveMixedScalar(const MixedSystemRun &run, const char *name, const char *numeratorText,
                        const char *denominatorText, double numerator, double denominator, double startGuess) {
  if (denominator != 0) return numerator / denominator;
  if (numerator == 0) {
    if (run.messageFlags & logMinimumNorm) scalarSystemMinimumNorm(name, startGuess);
    return startGuess;
  }
  scalarSystemError(name, numeratorText, denominatorText, numerator, denominator, 0);
  mixedSystemInconsistent = 1;
  return startGuess;
}

void markMixedSystemInconsistent(int errorWord) {
  if (errorWord != 0) mixedSystemInconsistent = errorWord;
}

void solveMixedLinearPart(const MixedLinearPart &part, double *x, int messageFlags) {
  const int n = part.n, one = 1, system = 1, mode = solveModeAlwaysQR | solveModeEquilibrate;
  const double minusOne = -1.0, plusOne = 1.0;
  dgemv_("N", &n, &n, &minusOne, part.A, &n, x, &one, &plusOne, part.b, &one, 1);
  int errorWord = 0;
  solveLinearSystem(&system, &mode, part.A, &n, &n, part.b, &currentTime, &eventFlag, &messageFlags, part.realWork,
                    part.integerWork, part.factorStatus, part.unknownNames, &errorWord);
  daxpy_(&n, &plusOne, part.b, &one, x, &one);
  markMixedSystemInconsistent(errorWord);
}
