// The path planner's profile: accelerate with sdd_max, coast with sd_max when
// the move is long enough, decelerate, stop at the end of the path. The
// profile's bound parameters come from the bound-parameter section.
#include "path_profile.h"

#include "robot_chain.h"

namespace robot {
namespace {

// Profile parameters in W.
constexpr int endTime = 2508, maxAux1 = 2541, maxAux2 = 2542, sdMax = 2543, sddMax = 2544;
constexpr int noCoastPhase = 2561, turnTime = 2562, accelerationEnd = 2563, decelerationStart = 2564;
constexpr int turnSpeed = 2565, positionAfterAcceleration = 2566, positionAtTurnOrCoastEnd = 2567,
              endPosition = 2568;

// timeEventPassed entries of the switching times.
enum : int { flagStart = 0, flagTurn = 1, flagEnd = 2, flagAccelerationEnd = 3, flagDecelerationStart = 4 };

// A NaN maximum counts as active.
bool plannerInactive(const double *W) { return W[maxAux1] <= 1e-14 || W[maxAux2] <= 1e-14; }

}  // namespace

double pathSpeed(const double *W, double t, const double *DUSER) {
  if (plannerInactive(W) || !timeReached(0, t, flagStart, DUSER)) return 0;
  const double sd = W[sdMax], sdd = W[sddMax];
  if (W[noCoastPhase] == 0) {
    if (!timeReached(W[accelerationEnd], t, flagAccelerationEnd, DUSER)) return sdd * t;
    if (!timeReached(W[decelerationStart], t, flagDecelerationStart, DUSER)) return sd;
    if (!timeReached(W[endTime], t, flagEnd, DUSER)) return sd - (t - W[decelerationStart]) * sdd;
    return 0;
  }
  if (!timeReached(W[turnTime], t, flagTurn, DUSER)) return sdd * t;
  if (!timeReached(W[endTime], t, flagEnd, DUSER)) return W[turnSpeed] - (t - W[turnTime]) * sdd;
  return 0;
}

double pathPosition(const double *W, double t, const double *DUSER) {
  if (plannerInactive(W) || !timeReached(0, t, flagStart, DUSER)) return 0;
  const double sd = W[sdMax], sdd = W[sddMax];
  if (W[noCoastPhase] == 0) {
    if (!timeReached(W[accelerationEnd], t, flagAccelerationEnd, DUSER)) return 0.5 * sdd * t * t;
    if (!timeReached(W[decelerationStart], t, flagDecelerationStart, DUSER))
      return (t - W[accelerationEnd]) * sd + W[positionAfterAcceleration];
    if (!timeReached(W[endTime], t, flagEnd, DUSER)) {
      const double dt = t - W[decelerationStart];
      return dt * sd + W[positionAtTurnOrCoastEnd] - 0.5 * sdd * dt * dt;
    }
    return W[endPosition];
  }
  if (!timeReached(W[turnTime], t, flagTurn, DUSER)) return 0.5 * sdd * t * t;
  if (!timeReached(W[endTime], t, flagEnd, DUSER)) {
    const double dt = t - W[turnTime];
    return dt * W[turnSpeed] + W[positionAfterAcceleration] - 0.5 * sdd * dt * dt;
  }
  return W[positionAtTurnOrCoastEnd];
}

}  // namespace robot
