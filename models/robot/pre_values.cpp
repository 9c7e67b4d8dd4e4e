// Bookkeeping between evaluations: the friction modes remembered across
// events, the pre-values that the robot's solvers start from, and the memory
// of the end-of-path when clause.
#include "messages.h"
#include "robot_chain.h"

namespace robot {

namespace {

// At events a changed friction variable asks for another event-iteration
// pass; at initialisation every variable restarts from its start value.
void watchDiscreteVariables(const double *W, const int *IUSER, int initial) {
  for (int i = 0; i < discreteCount; ++i) {
    const DiscreteVariable &v = discreteVariables[i];
    if (initial) {
      discreteStored[i] = v.startValue;
      iterateAgain = 1;
    } else if (!(W[v.cell] == discreteStored[i])) {  // a NaN counts as changed
      iterateAgain = 1;
      if (IUSER[iuserMessageFlags] & logEvents) logVariableChange(v.name, W[v.cell], currentTime);
      discreteStored[i] = W[v.cell];
    }
  }
}

void recordPreValues(double time, const double *F, const double *W, int shift) {
  if (shift && preValueTime < time) {
    previousPreValueTime = preValueTime;
    for (int i = 0; i < preValueCount; ++i) preValuesOlder[i] = preValues[i];
  }
  preValueTime = time;
  for (int i = 0; i < preValueCount; ++i) {
    const PreValueSource &s = preValueSources[i];
    preValues[i] = s.vector == 'F' ? F[s.index] : W[s.index];
  }
}

}  // namespace

void updatePreValues(double *time, double *, double *, double *, double *, int *, int *, double *F,
                     double *, double *W, double *, double *, int *IUSER, int *, int level, int initial,
                     int event, int forced) {
  if (initial || event) watchDiscreteVariables(W, IUSER, initial);

  const int keepDiscrete = IUSER[iuserKeepDiscrete], preHistory = IUSER[iuserPreHistory];
  if (forced || initial || (event && level) || (level && !preHistory && !keepDiscrete))
    recordPreValues(*time, F, W, forced || (event && preHistory));

  // The when clause: level 0 undoes a working value of this pass, any
  // other level commits it.
  if (event) {
    if (level == 0)
      terminateArmed = terminateArmedPre;
    else
      terminateArmedPre = terminateArmed;
  }
}

}  // namespace robot
