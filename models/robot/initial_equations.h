// What the initial equations share between their own sources and with the
// drives solved at initialisation and the dynamics that follow: the cells of
// the joint torques, the initial friction systems and the arm's start
// kinematics and inverse dynamics.
#pragma once

#include "drive_layout.h"

namespace robot {

// The joints' cut torques lie in jointTorqueCell (drive_layout.h): the arm's
// inverse dynamics writes all six at initialisation, the elastic stages of
// axes 1 to 3 write theirs again at the start of level 2 (minus the gear
// ratio times the stage torque), and the dynamics reads them.

// Axis 1 to 3: the elastic stage's torque -(t / ratio) into W[B+16], with the
// division check naming the joint torque and the gear ratio.
void elasticStageTorqueFromJoint(int axis, double *W);

// Order 1 of the initial equations: the joint accelerations of joints 3 to 6
// from their parameters and the frame acceleration of the first link.
void initialArmKinematics(const double *DP, const double *X, double *F, double *W);
// The six joint torques at the start state from the arm's inverse dynamics
// with the prescribed angles, speeds and accelerations.
void initialJointTorques(const double *X, const double *F, double *W);

// The initial friction system of an axis (0-based): false when it ended the
// piece (QiErr set).
bool runInitialFrictionSystem(int axis, double *X, double *DP, double *F, double *W, double *Z, int *IUSER,
                              int *QiErr);
// The axis's friction torque from the booleans the system settled on.
void initialFrictionTorque(int axis, const double *X, double *W);

}  // namespace robot
