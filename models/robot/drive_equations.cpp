// The level-2 stretch of the drives: fourteen equation pieces between the
// friction system of axis 1 and level 3, with the friction systems of axes 2
// and 3 between them. Each axis's controller runs before its hall current and
// circuit; the elastic axes 1 to 3 close with the derivative of their relative
// speed once their friction system has given the bearing's acceleration.
#include "drive_layout.h"
#include "model_contract.h"
#include "path_profile.h"
#include "robot_chain.h"

namespace robot {
namespace {

struct Vectors {
  const double *X, *DP, *DUSER;
  double *F, *W;
};
using Block = void (*)(const Vectors &);
using Piece = void (*)(DSBLOCK_PARAMS);

// An equation piece: its block runs while the level-2 guard is set.
void runPiece(Block block, Piece next, DSBLOCK_PARAMS) {
  if (*QiErr == 0) {
    if (sectionGuard) block({X, DP, DUSER, F, W});
    next(DSBLOCK_ARGS);
  }
  if (modelStatus != 0) *QiErr = modelStatus;
}

const DriveAxis &axis(int n) { return driveAxes[n - 1]; }

// Motor torque of an elastic axis, and ratio * joint acceleration for the
// derivative of its relative speed after the friction system.
void motorTorque(const DriveAxis &a, const Vectors &v) {
  v.W[a.ratioAcceleration] = v.W[a.gearRatio] * v.F[a.speedState];
  v.W[a.emfTau] = -v.W[a.emfK] * v.X[a.currentState];
}

// The elastic stage after its friction system: its relative acceleration.
// (Its deflection moves with the relative speed, set with the arm's other
// angle derivatives in the dynamics.)
void elasticStageDerivatives(const DriveAxis &a, const Vectors &v) {
  v.F[a.relativeSpeedState] = v.W[a.ratioAcceleration] - v.W[a.relativeAcceleration];
}

void wholeCircuit(const DriveAxis &a, const Vectors &v) {
  driveCircuitFirstHalf(a, v.F, v.W);
  driveCircuitSecondHalf(a, v.X, v.F, v.W);
}

// Axes 4 to 6 close with the derivative of their joint angle.
void angleDerivative(const DriveAxis &a, const Vectors &v) { v.F[a.angleState] = v.X[a.speedState]; }

// Each block is compiled with its callees inlined (flatten), so that the
// axis table's cells are constants there.
[[gnu::flatten]] void block1(const Vectors &v) {
  elasticStageDerivatives(axis(1), v);
  v.W[pathSpeedCell] = pathSpeed(v.W, currentTime, v.DUSER);
  v.W[pathPositionCell] = pathPosition(v.W, currentTime, v.DUSER);
  driveController(axis(2), v.X, v.DP, v.W);
}
[[gnu::flatten]] void block2(const Vectors &v) { driveHallCurrent(axis(2), v.W); }
[[gnu::flatten]] void block3(const Vectors &v) {
  wholeCircuit(axis(2), v);
  motorTorque(axis(2), v);
}
[[gnu::flatten]] void block4(const Vectors &v) {
  elasticStageDerivatives(axis(2), v);
  driveController(axis(3), v.X, v.DP, v.W);
}
[[gnu::flatten]] void block5(const Vectors &v) { driveHallCurrent(axis(3), v.W); }
[[gnu::flatten]] void block6(const Vectors &v) {
  wholeCircuit(axis(3), v);
  motorTorque(axis(3), v);
}
[[gnu::flatten]] void block7(const Vectors &v) {
  elasticStageDerivatives(axis(3), v);
  driveController(axis(4), v.X, v.DP, v.W);
}
[[gnu::flatten]] void block8(const Vectors &v) { driveHallCurrent(axis(4), v.W); }
[[gnu::flatten]] void block9(const Vectors &v) {
  driveCircuitFirstHalf(axis(4), v.F, v.W);
  driveController(axis(5), v.X, v.DP, v.W);
}
[[gnu::flatten]] void block10(const Vectors &v) { driveHallCurrent(axis(5), v.W); }
[[gnu::flatten]] void block11(const Vectors &v) {
  driveCircuitFirstHalf(axis(5), v.F, v.W);
  driveController(axis(6), v.X, v.DP, v.W);
}
[[gnu::flatten]] void block12(const Vectors &v) { driveHallCurrent(axis(6), v.W); }
[[gnu::flatten]] void block13(const Vectors &v) {
  wholeCircuit(axis(6), v);
  angleDerivative(axis(6), v);
  driveCircuitSecondHalf(axis(5), v.X, v.F, v.W);
  angleDerivative(axis(5), v);
  driveCircuitSecondHalf(axis(4), v.X, v.F, v.W);
  angleDerivative(axis(4), v);
  driveController(axis(1), v.X, v.DP, v.W);
}
// The rest of axis 1's circuit belongs to level 3's first piece.
[[gnu::flatten]] void block14(const Vectors &v) { driveHallCurrent(axis(1), v.W); }

void piece14(DSBLOCK_PARAMS) { runPiece(block14, levelThreeEquations, DSBLOCK_ARGS); }
void piece13(DSBLOCK_PARAMS) { runPiece(block13, piece14, DSBLOCK_ARGS); }
void piece12(DSBLOCK_PARAMS) { runPiece(block12, piece13, DSBLOCK_ARGS); }
void piece11(DSBLOCK_PARAMS) { runPiece(block11, piece12, DSBLOCK_ARGS); }
void piece10(DSBLOCK_PARAMS) { runPiece(block10, piece11, DSBLOCK_ARGS); }
void piece9(DSBLOCK_PARAMS) { runPiece(block9, piece10, DSBLOCK_ARGS); }
void piece8(DSBLOCK_PARAMS) { runPiece(block8, piece9, DSBLOCK_ARGS); }
void piece6(DSBLOCK_PARAMS) { runPiece(block6, axis3FrictionSystem, DSBLOCK_ARGS); }
void piece5(DSBLOCK_PARAMS) { runPiece(block5, piece6, DSBLOCK_ARGS); }
void piece3(DSBLOCK_PARAMS) { runPiece(block3, axis2FrictionSystem, DSBLOCK_ARGS); }
void piece2(DSBLOCK_PARAMS) { runPiece(block2, piece3, DSBLOCK_ARGS); }

}  // namespace

void pathPlanningAndAxis2Drive(DSBLOCK_PARAMS) { runPiece(block1, piece2, DSBLOCK_ARGS); }
void axis3Drive(DSBLOCK_PARAMS) { runPiece(block4, piece5, DSBLOCK_ARGS); }
void remainingDrives(DSBLOCK_PARAMS) { runPiece(block7, piece8, DSBLOCK_ARGS); }

}  // namespace robot
