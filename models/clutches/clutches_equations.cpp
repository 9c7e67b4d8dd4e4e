// The first piece of the chain (constants, bound parameters, initial
// equations, outputs, sources with their time events, normal forces), the
// pre-value bookkeeping and the template functions of the model.
#include <cmath>

#include "clutches_model.h"
#include "messages.h"
#include "modelica_line_cache.h"
#include "relations.h"
#include "runtime_context.h"
#include "time_events.h"

const int discreteCount = 9;
double discreteStored[9];
RelationSlot relationSlots[clutches::relationTotal + 1];
const unsigned int stateValueReferences[clutches::stateCount] = {
    0x02000000u, 0x02000001u, 0x02000002u, 0x02000003u, 0x02000004u, 0x02000005u, 0x02000006u, 0x02000007u};

namespace clutches {

double preValues[4];
double preValuesOlder[4];
double equationTemporaries[10];
int timeEventPassed[5];
double initialPreStore[10009];

// The discrete variables as the initial equations take and give them back.
constexpr int initialPreCells[9] = {18, 11, 10, 44, 37, 36, 67, 60, 59};

bool levelDue(int level, const int *demand, const int *computedLevel) {
  return (*demand >= level && *computedLevel < level) || eventFlag || *demand == 4;
}

int clutchRelation(int k, double left, double right, double *Z, const int *IUSER) {
  const RelationText &r = relationTexts[k];
  return relationStep(k, r.text, r.crossing, left, left - right, r.kind, r.invert, Z, IUSER);
}

void updatePreValues(double *time, double *X, double *W, double *F, int *IUSER, int level, int initial, int event,
                     int forced) {
  (void)X;
  if (initial || event) {
    for (const DiscreteVariable &d : discreteVariables) {
      if (initial) {
        discreteStored[d.entry] = d.initialValue;
        iterateAgain = 1;
      } else if (W[d.cell] != discreteStored[d.entry]) {
        iterateAgain = 1;
        if (IUSER[iuserMessageFlags] & logEvents) logVariableChange(d.name, W[d.cell], currentTime);
        discreteStored[d.entry] = W[d.cell];
      }
    }
  }
  const int preHistory = IUSER[iuserPreHistory], keepDiscrete = IUSER[iuserKeepDiscrete];
  if (!(forced || initial || (event && level != 0) || (preHistory == 0 && keepDiscrete == 0 && level != 0))) return;
  if ((forced || (event && preHistory != 0)) && preValueTime < *time) {
    previousPreValueTime = preValueTime;
    for (int i = 0; i < 4; ++i) preValuesOlder[i] = preValues[i];
  }
  preValueTime = *time;
  preValues[0] = F[1];
  preValues[1] = W[58];
  preValues[2] = W[35];
  preValues[3] = W[9];
}

namespace {

// A source whose start time T is a time event switches on only at
// initialisation and events; until then T stays registered.
int sourceStarted(double T, int entry, const double *DUSER) {
  if (initialFlag || eventFlag) {
    const double tolerance = (std::fabs(currentTime) + DUSER[duserTimeEventScale]) * 4e-14;
    if (currentTime < T - tolerance) {
      registerTimeEvent(T);
      timeEventPassed[entry] = 0;
    } else {
      timeEventPassed[entry] = 1;
    }
  }
  return timeEventPassed[entry];
}

constexpr double twoPi = 6.28318530717959;

void sources(const double *DP, double *W, double *Z, const double *DUSER, const int *IUSER) {
  // Second step (command of clutch3) and its normal force.
  W[79] = DP[37] + (sourceStarted(W[80], 0, DUSER) ? DP[36] : 0.0);
  W[70] = DP[29] * W[79];
  W[57] = clutchRelation(1, W[70], 0, Z, IUSER);
  W[55] = DP[26] * DP[28] * W[70];
  W[56] = DP[27] * W[55];
  // First step (command of clutch2).
  W[23] = DP[16] + (sourceStarted(W[24], 1, DUSER) ? DP[15] : 0.0);
  W[47] = DP[22] * W[23];
  W[34] = clutchRelation(2, W[47], 0, Z, IUSER);
  // First sine: the driving torque on J1.
  W[0] = DP[13] +
         (sourceStarted(DP[14], 2, DUSER) ? DP[10] * std::sin(twoPi * DP[11] * (currentTime - DP[14]) + DP[12]) : 0.0);
  // Second sine (command of clutch1).
  W[77] = DP[34] +
          (sourceStarted(DP[35], 3, DUSER) ? DP[32] * std::sin(twoPi * W[76] * (currentTime - DP[35]) + DP[33]) : 0.0);
  W[21] = DP[8] * W[77];
  W[8] = clutchRelation(3, W[21], 0, Z, IUSER);
  W[6] = DP[5] * DP[7] * W[21];
  W[7] = DP[6] * W[6];
  W[32] = DP[19] * DP[21] * W[47];
  W[33] = DP[20] * W[32];
}

}  // namespace
}  // namespace clutches

using namespace clutches;

int modelEquations(DSBLOCK_PARAMS) {
  (void)XD, (void)U, (void)IP, (void)LP, (void)LUSER;
  if (initialFlag) {
    *computedLevel = 0;
    for (const Constant &c : constants) W[c.index] = c.value;
    // Every initialisation starts where a fresh instance starts, not from
    // what a previous run of this instance left in W and F.
    for (int cell : initialStartCells) W[cell] = 0.0;
    F[1] = 0.0;
  }
  if (parametersChanged) {
    W[24] = DP[1];
    W[76] = DP[0];
    W[80] = DP[2];
  }
  if (initialFlag) *computedLevel = 0;
  updatePreValues(time, X, W, F, IUSER, 0, initialFlag, eventFlag, 0);
  if (initialFlag) {
    *computedLevel = 0;
    for (int i = 0; i < 9; ++i) initialPreStore[i] = W[initialPreCells[i]];
  }
  if (initialFlag && IUSER[iuserSkipInitialEquations] == 0) {
    *computedLevel = 0;
    X[3] = W[27] - X[1];
    X[5] = W[50] - W[27];
    X[7] = W[74] - W[50];
    X[6] = W[73] - W[49];
    X[4] = W[49] - W[26];
    X[2] = W[26] - X[0];
    for (int i = 0; i < 9; ++i) W[initialPreCells[i]] = initialPreStore[i];
  }
  if (initialFlag) {
    *computedLevel = 0;
    initialFlag = 0;
    updatePreValues(time, X, W, F, IUSER, 2, 0, eventFlag, 0);
    initialFlag = 1;
  }

  sectionGuard = levelDue(1, demand, computedLevel);
  if (sectionGuard) {
    *computedLevel = 1;
    Y[0] = X[1];
    W[27] = X[3] + X[1];
    Y[1] = W[27];
    W[50] = X[5] + W[27];
    Y[2] = W[50];
    W[74] = X[7] + W[50];
    Y[3] = W[74];
  }
  sectionGuard = levelDue(2, demand, computedLevel);
  if (sectionGuard) {
    *computedLevel = 2;
    sources(DP, W, Z, DUSER, IUSER);
  }
  modeSystemPiece(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
  return 0;
}

int modelStartValues(double *X, double *DP, void *, int *) {
  if (DP) {
    for (int i = 0; i < parameterCount; ++i) DP[i] = parameterDefaults[i];
  }
  if (X) {
    for (int i = 0; i < stateCount; ++i) X[i] = stateStarts[i];
  }
  return 0;
}

void dimensions_(int *nx_, int *n2, int *nu, int *ny, int *nw, int *np, int *nrel, int *n8, int *n9) {
  *nx_ = stateCount, *n2 = 0, *nu = 0, *ny = outputCount, *nw = auxiliaryCount;
  *np = parameterCount, *nrel = relationTotal, *n8 = 0, *n9 = 0;
}

void driverDimensions(int *nx_, int *n2, int *nu, int *ny, int *nw, int *np, int *n7, int *sr, int *rc, int *n10,
                      int *n11) {
  *nx_ = stateCount, *n2 = 0, *nu = 0, *ny = outputCount, *nw = auxiliaryCount;
  *np = parameterCount, *n7 = 0, *sr = relationTotal, *rc = relationTotal, *n10 = 0, *n11 = 0;
}

void clearSampleFlags() {}

void modelClearData() {
  for (double &v : initialPreStore) v = 0.0;
  for (double &v : discreteStored) v = 0.0;
  for (int i = 0; i < 4; ++i) preValuesOlder[i] = preValues[i] = 0.0;
  for (double &v : equationTemporaries) v = 0.0;
  for (RelationSlot &slot : relationSlots) slot = RelationSlot{};
  for (int &flag : timeEventPassed) flag = 0;
  previousPreValueTime = preValueTime = -1e33;
  clearDerivativeScalingHistory();
  freeContextBlocks();
  ModelicaInternal_closeCachedFile();
}
