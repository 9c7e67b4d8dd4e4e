// The arm's equations of motion during simulation: six revolute joints
// (axes y, x, x, y, x, y) carrying the bodies b1 to b6 and the load, under
// gravity. The equations use the generalised coordinates joint 1, joint 2,
// joint 2 + joint 3 (b3's angle about its x axis, whose acceleration is
// fullRobot.mechanics.b3.body.der(w_a[1])), joints 4, 5 and 6: in them the
// arm reads M(q) a + h(q, qd) = Q, with Q = (tau1, tau2 - tau3, tau3, tau4,
// tau5, tau6) from the joints' driving torques.
#pragma once

#include "arm_geometry.h"

namespace robot {

// Joint angles and speeds (joint order 1 .. 6) read from the states.
struct ArmState {
  double q[armJoints], qd[armJoints];
};
ArmState armStateOf(const double *X);

// Joint accelerations from the accelerations of the generalised coordinates.
void jointAccelerations(const double generalised[armJoints], double joint[armJoints]);

// What follows from the joint angles and speeds alone, computed once per
// evaluation and shared by every pass over the arm: each joint's sine and
// cosine, each part's rotation from the world and the place of its frame,
// its angular velocity, and the velocity terms of the accelerations.
struct ArmFrames {
  double cosine[armJoints], sine[armJoints];
  double r[armParts][3];  // the frame's origin in its parent's frame
  double T[armParts][9];  // world-resolved vectors into the part's frame (row-major)
  double position[armParts][3];
  double w[armParts][3];                 // angular velocity
  double coriolis[armParts][3];          // parent's velocity turned in, crossed with the joint's
  double originCentripetal[armParts][3]; // parent's w x (w x r) to this frame's origin
  double centreCentripetal[armParts][3]; // w x (w x c) at the part's centre of mass
  double gyroscopic[armParts][3];        // w x (I w)
};
void armFrames(const double *W, const ArmState &s, ArmFrames &f);

// The coefficient terms: the mass matrix M (row-major) and the bias h of
// Coriolis, centripetal and gravity terms in the generalised coordinates.
// Masses, centres of mass, inertias, gravity and b6's translation are read
// from the bound parameters in W.
void armCoefficients(const double *W, const ArmFrames &f, double M[armJoints * armJoints], double h[armJoints]);
void armCoefficients(const double *W, const ArmState &s, double M[armJoints * armJoints], double h[armJoints]);

// One part's motion and what it needs: vectors resolved in the part's frame,
// except `originWorld`, the acceleration of its frame origin resolved in the
// world (gravity not included).
struct PartMotion {
  double T[9];  // world-resolved vectors into the frame (row-major)
  double w[3];  // angular velocity
  double z[3];  // angular acceleration
  double a[3];  // acceleration of the frame origin, gravity's reaction included
  double originWorld[3];
  double position[3];  // where the frame origin is, in the world
  double ownForce[3], ownTorque[3];          // the part alone, about its frame origin
  double carriedForce[3], carriedTorque[3];  // the part and all parts beyond it
};

struct ArmMotion {
  PartMotion part[armParts];
  double jointTorque[armJoints];  // driving torque each joint must deliver
};

// Inverse dynamics: the arm's motion for the joint accelerations qdd, and the
// driving torque of each joint. gravityOn 0 leaves gravity out.
void armInverseDynamics(const double *W, const ArmFrames &f, const double qdd[armJoints], bool gravityOn,
                        ArmMotion &m);
void armInverseDynamics(const double *W, const ArmState &s, const double qdd[armJoints], bool gravityOn, ArmMotion &m);

// The arm's motion of the dynamics' last pass (dynamics_equations.cpp), for
// the positions and frames that level 3 reports.
const ArmMotion &lastArmMotion();

}  // namespace robot
