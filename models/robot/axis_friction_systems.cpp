// The bearing friction of axes 1 to 3 during simulation. Each sits on the
// motor side of its axis's elastic stage, so its friction torque and the
// motor's acceleration depend only on that axis: one scalar mixed system per
// axis, solved by the runtime's fixed-point routine at every level-2
// evaluation.
#include "friction_law.h"
#include "matrixop.h"
#include "mixed_system.h"
#include "robot_chain.h"

namespace robot {
namespace {

// Offsets in the axis's block of W (from its first cell B) that the system
// uses besides the bearing friction's own members.
constexpr int torqueSumOffset = 3, elasticTorqueOffset = 16, frictionTorqueOffset = 51, relativeAccelerationOffset = 53,
              motorTorqueOffset = 81, motorInertiaOffset = 149;

#define AXIS_TEXTS(d)                                                                                               \
  {                                                                                                                 \
    "fullRobot.axis" d ".gear.bearingFriction.sa",                                                                  \
        " -(fullRobot.axis" d ".motor.emf.flange.tau+(if fullRobot.axis" d                                          \
        ".gear.bearingFriction.locked then 0.0 else (if fullRobot.axis" d                                           \
        ".gear.bearingFriction.startForward then Modelica.Math.tempInterpol1(fullRobot.axis" d                      \
        ".gear.bearingFriction.w, fullRobot.axis" d ".gear.bearingFriction.tau_pos, 2) else (if fullRobot.axis" d   \
        ".gear.bearingFriction.startBackward then  -Modelica.Math.tempInterpol1( -fullRobot.axis" d ".gear.b...",   \
        "(if fullRobot.axis" d ".gear.bearingFriction.locked then 1.0 else 0.0)+fullRobot.axis" d                   \
        ".motor.Jmotor.J*(if fullRobot.axis" d ".gear.bearingFriction.locked then 0.0 else 1.0)",                   \
        "Modelica.Math.tempInterpol1(fullRobot.axis" d ".gear.bearingFriction.w, fullRobot.axis" d                  \
        ".gear.bearingFriction.tau_pos, 2)",                                                                        \
        "Modelica.Math.tempInterpol1( -fullRobot.axis" d ".gear.bearingFriction.w, fullRobot.axis" d                \
        ".gear.bearingFriction.tau_pos, 2)",                                                                        \
        "fullRobot.axis" d ".gear.bearingFriction.startForward",                                                    \
        "fullRobot.axis" d ".gear.bearingFriction.startBackward", "fullRobot.axis" d ".gear.bearingFriction.locked" \
  }

struct AxisTexts {
  const char *name, *numerator, *denominator, *forwardCall, *backwardCall;
  const char *startForward, *startBackward, *locked;
};
const AxisTexts axisTexts[3] = {AXIS_TEXTS("1"), AXIS_TEXTS("2"), AXIS_TEXTS("3")};

struct AxisSystem {
  int block;       // B
  int saPreValue;  // preValues entry of sa
};
const AxisSystem axisSystems[3] = {{2585, 6}, {2763, 13}, {2941, 20}};

// The scheme's saved values, separate for each axis and kept for the life of
// the library.
double savedReals[3][4];
double savedRelations[3][8];
// Relations of each axis's block, in the order the step control visits them.
const int relationLists[3][8] = {
    {41, 42, 43, 44, 45, 46, 47, 48}, {9, 10, 11, 12, 13, 14, 15, 16}, {17, 18, 19, 20, 21, 22, 23, 24}};

struct Run {
  int axis;  // 0 .. 2
  double *X, *DP, *W, *Z;
  const int *IUSER;
};

Run &runOf(MixedSystemRun &run) { return *static_cast<Run *>(run.model); }

FrictionBranch branchOf(const BearingFriction &b, const double *W) {
  return {W[b.locked] != 0, W[b.startForward] != 0, W[b.startBackward] != 0, discreteStored[b.preMode]};
}

void realPart(MixedSystemRun &run) {
  Run &r = runOf(run);
  double *W = r.W;
  const BearingFriction &b = bearingFrictions[r.axis];
  const AxisTexts &t = axisTexts[r.axis];
  const int B = axisSystems[r.axis].block;
  const FrictionBranch branch = branchOf(b, W);
  const double start = preValues[axisSystems[r.axis].saPreValue];
  const double J = W[B + motorInertiaOffset];
  const double c = accelerationOffset(branch, W[b.tau0Max]);
  const double friction = frictionCharacteristic(branch, W[b.w], &W[b.tauPos], t.forwardCall, t.backwardCall);
  const double denominator = (branch.locked ? 1.0 : 0.0) + J * (branch.locked ? 0.0 : 1.0);
  const double numerator = -(J * c + W[B + motorTorqueOffset] + friction + W[B + elasticTorqueOffset]);
  const double sa = solveMixedScalar(run, t.name, t.numerator, t.denominator, numerator, denominator, start);
  W[b.sa] = sa;
  // The speed and the table are those of the friction above.
  W[B + frictionTorqueOffset] = branch.locked ? sa : friction;
  resetTemporaries();
  W[B + torqueSumOffset] = W[B + elasticTorqueOffset] + W[B + frictionTorqueOffset];
  W[B + relativeAccelerationOffset] = branch.locked ? 0 : sa + c;
}

// startForward, startBackward, locked; each relation only as far as the logic
// reaches it. The terms that hold only at initialisation are looked at only
// while the initial flag is set.
void booleanPart(MixedSystemRun &run) {
  Run &r = runOf(run);
  double *W = r.W;
  const BearingFriction &b = bearingFrictions[r.axis];
  const AxisTexts &t = axisTexts[r.axis];
  const int k = b.relationBase;
  const double pm = discreteStored[b.preMode];
  const bool preForward = discreteStored[b.preStartForward] != 0;
  const bool preBackward = discreteStored[b.preStartBackward] != 0;
  auto R = [&](int relation, double lhs, double rhs) { return frictionRelation(relation, lhs, rhs, r.Z, r.IUSER); };
  const double wSmall = r.DP[b.wSmall];

  settleFrictionBoolean(run, &W[b.startForward], t.startForward, [&] {
    const double sa = W[b.sa], w = W[b.w];
    return (pm == 0 && (R(k, sa, W[b.tau0Max]) || (preForward && R(k + 1, sa, W[b.tau0])))) ||
           (pm == -1 && R(k + 2, w, wSmall)) || (initialFlag == 1 && R(k + 3, w, 0));
  });
  settleFrictionBoolean(run, &W[b.startBackward], t.startBackward, [&] {
    const double sa = W[b.sa], w = W[b.w];
    return (pm == 0 && (R(k + 4, sa, -W[b.tau0Max]) || (preBackward && R(k + 5, sa, -W[b.tau0])))) ||
           (pm == 1 && R(k + 6, w, -wSmall)) || (initialFlag == 1 && R(k + 7, w, 0));
  });
  settleFrictionBoolean(run, &W[b.locked], t.locked,
                        [&] { return !(pm == 1 || W[b.startForward] != 0 || pm == -1 || W[b.startBackward] != 0); });
}

const MixedSystem axisFrictionSystems[3] = {
    {&realPart, &booleanPart, 4, savedReals[0], 8, relationLists[0], savedRelations[0]},
    {&realPart, &booleanPart, 4, savedReals[1], 8, relationLists[1], savedRelations[1]},
    {&realPart, &booleanPart, 4, savedReals[2], 8, relationLists[2], savedRelations[2]},
};

// The axis's system while the level-2 guard is set; false when it ended the
// piece (QiErr set).
bool runAxisFrictionSystem(int axis, double *X, double *DP, double *W, double *Z, int *IUSER, int *QiErr) {
  if (!sectionGuard) return true;
  Run r{axis, X, DP, W, Z, IUSER};
  const BearingFriction &b = bearingFrictions[axis];
  const int B = axisSystems[axis].block;
  double *const moved[4] = {&W[b.sa], &W[B + frictionTorqueOffset], &W[B + torqueSumOffset],
                            &W[B + relativeAccelerationOffset]};
  return runMixedSystem(axisFrictionSystems[axis], MixedVariant::dynamic, &r, moved, IUSER, QiErr) != 0;
}

}  // namespace

void axis1FrictionSystem(DSBLOCK_PARAMS) {
  if (*QiErr == 0 && runAxisFrictionSystem(0, X, DP, W, Z, IUSER, QiErr)) pathPlanningAndAxis2Drive(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

void axis2FrictionSystem(DSBLOCK_PARAMS) {
  if (*QiErr == 0 && runAxisFrictionSystem(1, X, DP, W, Z, IUSER, QiErr)) axis3Drive(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

void axis3FrictionSystem(DSBLOCK_PARAMS) {
  if (*QiErr == 0 && runAxisFrictionSystem(2, X, DP, W, Z, IUSER, QiErr)) remainingDrives(DSBLOCK_ARGS);
  if (modelStatus != 0) *QiErr = modelStatus;
}

}  // namespace robot
