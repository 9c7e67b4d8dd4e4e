// What the initial equations share between their own sources and with the
// drives solved at initialisation and the dynamics that follow: the cells of
// the joint torques, the initial friction systems and the arm's start
// kinematics and inverse dynamics.
#pragma once

namespace robot {

// Axis blocks in W (axes 1 to 6 at index 0 to 5).
constexpr int axisBlocks[6] = {2585, 2763, 2941, 3119, 3285, 3451};

// The cut torque of each revolute joint about its axis,
// fullRobot.mechanics.rJ.frame_b.t[axis component] (J = 1 .. 6 at index 0 .. 5;
// "t[2]" for joints 1, 4 and 6, "t[1]" for 2, 3 and 5). At initialisation the
// arm's inverse dynamics writes all six; at the start of level 2 the elastic
// stages of axes 1 to 3 write theirs (minus the gear ratio times the stage
// torque), and the dynamics reads them. The drive turns -t into the torque it
// has to deliver: the elastic stage's torque is -(t / ratio).
constexpr int jointTorqueCells[6] = {216, 303, 378, 453, 526, 583};

// The joint angle and speed states of the arm (the speed's derivative in F is
// the joint acceleration).
constexpr int jointAngleStates[6] = {0, 2, 3, 5, 7, 9};
constexpr int jointSpeedStates[6] = {1, 11, 4, 6, 8, 10};

// Axis 1 to 3: the elastic stage's torque -(t / ratio) into W[B+16], with the
// division check naming the joint torque and the gear ratio.
void elasticStageTorqueFromJoint(int axis, double *W);

// Order 1 of the initial equations: the joint accelerations of joints 3 to 6
// from their parameters and the frame acceleration of the first link.
void initialArmKinematics(const double *DP, const double *X, double *F, double *W);
// The arm's inverse dynamics at the start state: the six joint torques from
// the prescribed angles, speeds and accelerations, gravity and the bodies'
// mass properties.
void initialJointTorques(const double *DP, const double *X, const double *F, double *W);

// The initial friction system of an axis (0-based): false when it ended the
// piece (QiErr set).
bool runInitialFrictionSystem(int axis, double *X, double *DP, double *F, double *W, double *Z, int *IUSER,
                              int *QiErr);
// The axis's friction torque from the booleans the system settled on.
void initialFrictionTorque(int axis, const double *X, double *W);

}  // namespace robot
