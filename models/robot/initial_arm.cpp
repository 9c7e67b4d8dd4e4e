// The arm at its start state: the joint accelerations that the initial
// equations prescribe, and from the arm's inverse dynamics the cut torque of
// every joint, which the drives then carry.
#include <cmath>

#include "arm_dynamics.h"
#include "initial_equations.h"
#include "messages.h"
#include "robot_chain.h"

namespace robot {

void initialArmKinematics(const double *DP, const double *X, double *F, double *W) {
  F[4] = DP[411];
  F[6] = DP[457];
  F[8] = DP[501];
  F[10] = DP[545];
  W[1272] = (-std::sin(X[0]) * F[1] - std::cos(X[0]) * X[1] * X[1]) * 0.3;
}

// The joint's cut torque at its frame_b is the driving torque it needs,
// negated.
void initialJointTorques(const double *X, const double *F, double *W) {
  double qdd[armJoints];
  for (int j = 0; j < armJoints; ++j) qdd[j] = F[driveAxes[j].speedState];
  ArmMotion m;
  armInverseDynamics(W, armStateOf(X), qdd, true, m);
  for (int j = 0; j < armJoints; ++j) W[jointTorqueCell[j]] = -m.jointTorque[j];
}

void elasticStageTorqueFromJoint(int axis, double *W) {
  static const char *const torqueTexts[3] = {"fullRobot.mechanics.r1.frame_b.t[2]",
                                             "fullRobot.mechanics.r2.frame_b.t[1]",
                                             "fullRobot.mechanics.r3.frame_b.t[1]"};
  static const char *const ratioTexts[3] = {"fullRobot.axis1.gear.gear.ratio", "fullRobot.axis2.gear.gear.ratio",
                                            "fullRobot.axis3.gear.gear.ratio"};
  const DriveAxis &d = driveAxes[axis];
  const double t = W[d.jointTorque], ratio = W[d.gearRatio];
  if (ratio == 0) modelDivisionByZero(torqueTexts[axis], t, ratioTexts[axis], ratio);
  W[d.elasticTorque] = -(t / ratio);
}

}  // namespace robot
