// Bookkeeping between evaluations: the friction modes remembered across
// events, the pre-values that the robot's solvers start from, and the memory
// of the end-of-path when clause.
#include "messages.h"
#include "robot_chain.h"

namespace robot {

namespace {

// The sources of the 45 pre-values.
struct PreValueSource {
  int vector;  // 'W' or 'F'
  int index;
};

// Per axis: sa, then the currents C.i, Rd4.i, Rp1.i, Vs.p.i and the
// derivatives of C.v and La.i; entries 3 to 5 are the arm's unknowns of the
// coupled system (b3.body.der(w_a[1]), b2.body.der(w_a[1]), r1.der(w)).
constexpr PreValueSource preValueSources[preValueCount] = {
    {'W', 3143}, {'W', 3475}, {'W', 3309}, {'W', 1533}, {'F', 11},   //  0- 4
    {'F', 1},    {'W', 2621}, {'W', 2889}, {'W', 2822}, {'W', 2858}, //  5- 9
    {'F', 20},   {'W', 2879}, {'F', 19},   {'W', 2799}, {'W', 3067}, // 10-14
    {'W', 3000}, {'W', 3036}, {'F', 25},   {'W', 3057}, {'F', 24},   // 15-19
    {'W', 2977}, {'W', 3230}, {'W', 3163}, {'W', 3199}, {'F', 28},   // 20-24
    {'W', 3396}, {'W', 3329}, {'W', 3365}, {'F', 31},   {'W', 3562}, // 25-29
    {'W', 3495}, {'W', 3531}, {'F', 34},   {'W', 3552}, {'F', 33},   // 30-34
    {'W', 3386}, {'F', 30},   {'W', 3220}, {'F', 27},   {'W', 2711}, // 35-39
    {'W', 2644}, {'W', 2680}, {'F', 15},   {'W', 2701}, {'F', 14},   // 40-44
};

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
  // Unrolled, each pre-value is a copy from a fixed place.
#pragma GCC unroll 64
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
