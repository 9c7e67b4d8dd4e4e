// The arm's dynamics computed the slow, direct way, as a reference for the
// model's own: every quantity from a full recursive inverse-dynamics pass
// with its own rotation matrices, and the mass matrix column by column from
// passes with unit accelerations, zero speeds and no gravity.
#pragma once

#include "arm_dynamics.h"

namespace armref {

void inverseDynamics(const double *W, const robot::ArmState &s, const double qdd[robot::armJoints], bool gravityOn,
                     robot::ArmMotion &m);
void coefficients(const double *W, const robot::ArmState &s, double M[36], double h[6]);

}  // namespace armref
