// The path planner's reference profile: path speed and path position at the
// current time, with the switching-time tests that book the profile's time
// events. The initial equations and the level-2 path equations share it.
#pragma once

namespace robot {

// Path speed W[2570] and path position W[2569] at time t. Each runs its own
// chain of switching-time tests (timeReached), so the flags of timeEventPassed
// entries 0 to 4 are decided, and unreached switching times booked, only at
// initialisation and events; between events the flags keep their values.
double pathSpeed(const double *W, double t, const double *DUSER);
double pathPosition(const double *W, double t, const double *DUSER);

}  // namespace robot
