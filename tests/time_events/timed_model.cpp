// A tiny model for tests through the FMI exports: two parameters name the
// times of two time events, which the model books at initialisation and at
// events until time reaches them; its one output is the CPU time.
#include <cmath>

#include "cpu_timer.h"
#include "model_contract.h"
#include "time_events.h"

namespace {
constexpr int parameterCount = 2;
constexpr double eventTimes[parameterCount] = {0.4, 0.9};
}  // namespace

int modelEquations(DSBLOCK_PARAMS) {
  (void)time, (void)XD, (void)U, (void)IP, (void)LP, (void)W, (void)Z, (void)IUSER, (void)LUSER;
  (void)QiErr;
  if (initialFlag || eventFlag) {
    for (int i = 0; i < parameterCount; ++i) {
      const double T = DP[i];
      if (currentTime < T - (std::fabs(currentTime) + DUSER[duserTimeEventScale]) * 4e-14)
        registerTimeEvent(T);
    }
  }
  if ((*demand >= 1 && *computedLevel < 1) || eventFlag || *demand == 4) {
    *computedLevel = 1;
    Y[0] = cpuTime();
  }
  if ((*demand >= 2 && *computedLevel < 2) || eventFlag || *demand == 4) {
    *computedLevel = 2;
    F[0] = X[0] * 0 + 1;  // time itself
  }
  return 0;
}

int modelStartValues(double *X, double *DP, void *, int *) {
  if (X) X[0] = 0;
  if (DP)
    for (int i = 0; i < parameterCount; ++i) DP[i] = eventTimes[i];
  return 0;
}

void dimensions_(int *nx_, int *n2, int *nu, int *ny, int *nw, int *np, int *nrel, int *n8, int *n9) {
  *nx_ = 1, *n2 = 0, *nu = 0, *ny = 1, *nw = 0, *np = parameterCount, *nrel = 0, *n8 = 0, *n9 = 0;
}

void driverDimensions(int *nx_, int *n2, int *nu, int *ny, int *nw, int *np, int *n7, int *sr,
                      int *rc, int *n10, int *n11) {
  *nx_ = 1, *n2 = 0, *nu = 0, *ny = 1, *nw = 0, *np = parameterCount, *n7 = 0, *sr = 0, *rc = 0;
  *n10 = 0, *n11 = 0;
}

void clearSampleFlags() {}
void modelClearData() {}

const int discreteCount = 0;
double discreteStored[1];
RelationSlot relationSlots[1];
const unsigned int stateValueReferences[1] = {0x02000000u};
