// The bearing-friction law that every friction system of the robot's
// derivative half evaluates: which branch the booleans select, the friction
// torque of that branch from the axis's table, the acceleration offset of the
// sliding branches, and the relation step of the friction relations.
#pragma once

#include "mixed_system.h"
#include "model_contract.h"

namespace robot {

// lhs - rhs, with `scale` set to lhs when lhs > floor, to -lhs when
// -lhs > floor, else to floor: with floor 1 the relation scale max(|lhs|, 1).
double relationValueAndScale(double lhs, double rhs, double floor, double *scale);

// Friction relation k (a relation of the model's table): value and scale
// from relationValueAndScale with floor 1, decided at events, both
// indicators refreshed. Returns whether it holds.
bool frictionRelation(int k, double lhs, double rhs, double *Z, const int *IUSER);

// The booleans of one bearing friction as they stand, with the pre value of
// its mode; the branch they select is the first that holds of locked,
// startForward, startBackward, pre(mode) = 1, else backward.
struct FrictionBranch {
  bool locked, startForward, startBackward;
  double preMode;

  // Whether the sliding branch is the forward one.
  bool forward() const { return startForward || (!startBackward && preMode == 1); }
};

// Friction torque of the branch at speed w: 0 when locked, else the table's
// torque (column 2 of the 2x2 table tauPos) at w forward, or its negated value
// at -w backward. Before the table call the call-site entry holds the call
// text of the form used. The caller resets the temporaries afterwards.
double frictionCharacteristic(const FrictionBranch &branch, double w, double *tauPos, const char *forwardCall,
                              const char *backwardCall);

// Relative acceleration minus sa: 0 when locked, -tau0_max sliding forward,
// +tau0_max sliding backward.
double accelerationOffset(const FrictionBranch &branch, double tau0Max);

// Stores a friction boolean through the mixed-system routine. The boolean's
// expression, relations included, is evaluated once: a change is logged with
// the value computed, so logging never changes a result.
template <class Expression>
void settleFrictionBoolean(MixedSystemRun &run, double *cell, const char *name, Expression expression) {
  storeMixedBoolean(run, cell, name, expression());
}

}  // namespace robot
