// The robot's shape as the runtime and the FMI layer see it: sizes, start
// values, the shared static tables, their reset, and the relation and
// time-test steps that every piece of the chain uses.
#include <cmath>

#include "modelica_line_cache.h"
#include "relations.h"
#include "robot_chain.h"
#include "runtime_context.h"
#include "time_events.h"

const int discreteCount = 18;
double discreteStored[18];
RelationSlot relationSlots[robot::relationTotal + 1];
const unsigned int stateValueReferences[robot::stateCount] = {
    0x02000000u, 0x02000001u, 0x02000002u, 0x02000003u, 0x02000004u, 0x02000005u,
    0x02000006u, 0x02000007u, 0x02000008u, 0x02000009u, 0x0200000Au, 0x0200000Bu,
    0x0200000Cu, 0x0200000Du, 0x0200000Eu, 0x0200000Fu, 0x02000010u, 0x02000011u,
    0x02000012u, 0x02000013u, 0x02000014u, 0x02000015u, 0x02000016u, 0x02000017u,
    0x02000018u, 0x02000019u, 0x0200001Au, 0x0200001Bu, 0x0200001Cu, 0x0200001Du,
    0x0200001Eu, 0x0200001Fu, 0x02000020u, 0x02000021u, 0x02000022u, 0x02000023u};

namespace robot {

double preValues[preValueCount];
double preValuesOlder[preValueCount];
double initialPreStore[initialPreStoreSize];
double equationTemporaries[equationTemporaryCount];
int timeEventPassed[timeEventFlagCount];
int terminateArmed;
int terminateArmedPre;

bool levelDue(int level, const int *demand, const int *computedLevel) {
  return (*demand >= level && *computedLevel < level) || eventFlag || *demand == 4;
}

int robotRelation(int k, double left, double right, double *Z, const int *IUSER) {
  const RelationText &r = relationTexts[k];
  return relationStep(k, r.text, r.crossing, left, left - right, r.kind, r.invert, Z, IUSER);
}

int timeReached(double T, double time, int entry, const double *DUSER) {
  if (initialFlag || eventFlag) {
    const double tolerance = (std::fabs(time) + DUSER[duserTimeEventScale]) * 4e-14;
    // Reached only when the comparison holds: a NaN time never is.
    if (T - tolerance <= time) {
      timeEventPassed[entry] = 1;
    } else {
      registerTimeEvent(T);
      timeEventPassed[entry] = 0;
    }
  }
  return timeEventPassed[entry];
}

}  // namespace robot

using namespace robot;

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

void driverDimensions(int *nx_, int *n2, int *nu, int *ny, int *nw, int *np, int *n7, int *sr, int *rc,
                      int *n10, int *n11) {
  *nx_ = stateCount, *n2 = 0, *nu = 0, *ny = outputCount, *nw = auxiliaryCount;
  *np = parameterCount, *n7 = 0, *sr = frictionRelations, *rc = relationTotal, *n10 = 0, *n11 = 0;
}

void clearSampleFlags() {}  // the robot has no samples

void modelClearData() {
  for (double &v : initialPreStore) v = 0.0;
  for (double &v : discreteStored) v = 0.0;
  for (int i = 0; i < preValueCount; ++i) preValuesOlder[i] = preValues[i] = 0.0;
  terminateArmedPre = terminateArmed = 0;
  for (double &v : equationTemporaries) v = 0.0;
  clearDerivativeScalingHistory();
  for (RelationSlot &slot : relationSlots) slot = RelationSlot{};
  for (int &flag : timeEventPassed) flag = 0;
  previousPreValueTime = preValueTime = -1e33;
  freeContextBlocks();
  ModelicaInternal_closeCachedFile();
}
