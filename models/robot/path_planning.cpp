// The path planner's reference profile: accelerate with sdd_max, cruise at
// sd_max when the move leaves room for it, decelerate, rest. Its switching
// times are decided only at initialisation and events (timeReached), so the
// profile changes phase exactly at the time events it books.
#include "drive_layout.h"
#include "model_contract.h"
#include "robot_chain.h"

namespace robot {
namespace {

// Bound parameters of the profile (W).
constexpr int maxAux1 = 2541, maxAux2 = 2542, sdMax = 2543, sddMax = 2544;
constexpr int endTime = 2508, noCruise = 2561, turnTime = 2562, turnSpeed = 2565;
constexpr int accelerationEnd = 2563, decelerationStart = 2564;
constexpr int positionAtTurn = 2566, positionAtEnd = 2567, positionAtEndWithCruise = 2568;

// timeEventPassed entries of the switching times.
constexpr int flagStart = 0, flagTurn = 1, flagEnd = 2, flagAccelerationEnd = 3, flagDecelerationStart = 4;

// Without a move both maxima are 0; a NaN maximum counts as a move.
bool plannerActive(const double *W) { return !(W[maxAux1] <= 1e-14) && !(W[maxAux2] <= 1e-14); }

bool reached(const double *W, int cell, int flag, const double *DUSER) {
  return timeReached(cell < 0 ? 0.0 : W[cell], currentTime, flag, DUSER) != 0;
}

}  // namespace

double pathSpeedNow(const double *W, const double *DUSER) {
  if (!plannerActive(W) || !reached(W, -1, flagStart, DUSER)) return 0;
  const double t = currentTime, sd = W[sdMax], sdd = W[sddMax];
  if (W[noCruise] == 0) {
    if (!reached(W, accelerationEnd, flagAccelerationEnd, DUSER)) return sdd * t;
    if (!reached(W, decelerationStart, flagDecelerationStart, DUSER)) return sd;
    if (!reached(W, endTime, flagEnd, DUSER)) return sd - (t - W[decelerationStart]) * sdd;
    return 0;
  }
  if (!reached(W, turnTime, flagTurn, DUSER)) return sdd * t;
  if (!reached(W, endTime, flagEnd, DUSER)) return W[turnSpeed] - (t - W[turnTime]) * sdd;
  return 0;
}

double pathPositionNow(const double *W, const double *DUSER) {
  if (!plannerActive(W) || !reached(W, -1, flagStart, DUSER)) return 0;
  const double t = currentTime, sd = W[sdMax], sdd = W[sddMax];
  if (W[noCruise] == 0) {
    if (!reached(W, accelerationEnd, flagAccelerationEnd, DUSER)) return 0.5 * sdd * t * t;
    if (!reached(W, decelerationStart, flagDecelerationStart, DUSER))
      return (t - W[accelerationEnd]) * sd + W[positionAtTurn];
    if (!reached(W, endTime, flagEnd, DUSER)) {
      const double dt = t - W[decelerationStart];
      return dt * sd + W[positionAtEnd] - 0.5 * sdd * dt * dt;
    }
    return W[positionAtEndWithCruise];
  }
  if (!reached(W, turnTime, flagTurn, DUSER)) return 0.5 * sdd * t * t;
  if (!reached(W, endTime, flagEnd, DUSER)) {
    const double dt = t - W[turnTime];
    return dt * W[turnSpeed] + W[positionAtTurn] - 0.5 * sdd * dt * dt;
  }
  return W[positionAtEnd];
}

}  // namespace robot
