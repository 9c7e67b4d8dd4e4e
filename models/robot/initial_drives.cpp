// The six drives at the start time, solved backwards in steady state: from
// the torque that the arm and the friction demand at the motor to the motor
// current (group A), the capacitor voltage (B), the spring deflection of the
// elastic axes (C), the controller input (D), the hall current (E) and the
// current reference with the PI state (F). The pieces lie between the initial
// friction systems; each runs its block while the section-I guard is set.
#include "drive_layout.h"
#include "model_contract.h"
#include "robot_chain.h"

namespace robot {
namespace {

struct Vectors {
  double *X, *F, *W;
  const double *DP;
};
using Block = void (*)(const Vectors &);
using Piece = void (*)(DSBLOCK_PARAMS);

void runPiece(Block block, Piece next, DSBLOCK_PARAMS) {
  if (*QiErr == 0) {
    if (sectionGuard) block({X, F, W, DP});
    next(DSBLOCK_ARGS);
  }
  if (modelStatus != 0) *QiErr = modelStatus;
}

const DriveAxis &axis(int n) { return driveAxes[n - 1]; }

// Before an elastic axis's friction system: the torque of its elastic stage
// from the joint torque, and the bearing's speed and acceleration, the motor
// side of the joint's (the stage neither stretches nor moves).
void elasticStage(const DriveAxis &a, const char *jointTorqueText, const Vectors &v) {
  double *W = v.W;
  W[a.elasticTorque] = -driveQuotient(a.number, jointTorqueText, "fullRobot.axis#.gear.gear.ratio",
                                      W[a.jointTorque], W[a.gearRatio]);
  W[a.ratioSpeed] = W[a.gearRatio] * v.X[a.speedState];
  W[a.bearingSpeed] = W[a.ratioSpeed];
  W[a.ratioAcceleration] = W[a.gearRatio] * v.F[a.speedState];
  W[a.relativeAcceleration] = W[a.ratioAcceleration];
}

// Group A: motor torque, current and the voltage the capacitor branch sees.
void motorCurrent(const DriveAxis &a, const Vectors &v) {
  double *W = v.W;
  if (a.elastic) {
    W[a.torqueSum] = W[a.elasticTorque] + W[a.frictionTorque];
    W[a.emfTau] = -(W[a.motorInertia] * W[a.relativeAcceleration] + W[a.torqueSum]);
  } else {
    W[a.flangeTorque] = W[a.jointTorque] - W[a.frictionTorque];
    W[a.torqueSum] = -driveQuotient(a.number, "fullRobot.axis#.gear.gear.flange_b.tau",
                                    "fullRobot.axis#.gear.gear.ratio", W[a.flangeTorque], W[a.gearRatio]);
    W[a.relativeAcceleration] = W[a.gearRatio] * v.F[a.speedState];
    W[a.emfTau] = -(W[a.motorInertia] * W[a.relativeAcceleration] + W[a.torqueSum]);
  }
  v.X[a.currentState] = -driveQuotient(a.number, "fullRobot.axis#.motor.emf.flange.tau",
                                       "fullRobot.axis#.motor.emf.k", W[a.emfTau], W[a.emfK]);
  if (!a.elastic) W[a.motorSpeed] = W[a.gearRatio] * v.X[a.speedState];
  W[a.emfVoltage] = W[a.emfK] * W[a.motorSpeed];
  W[a.powerV2] = W[a.emfVoltage] + W[a.seriesR] * v.X[a.currentState];
}

// Group B: no current into the capacitor, so Rp1 and Rp2 divide power.v2.
void capacitorBranch(const DriveAxis &a, const Vectors &v) {
  double *W = v.W;
  W[a.rp1I] = driveScalar(a.number, "fullRobot.axis#.motor.Rp1.i", " -fullRobot.axis#.motor.power.v2",
                          "fullRobot.axis#.motor.Rp1.R_actual+fullRobot.axis#.motor.Rp2.R_actual",
                          -W[a.powerV2], W[a.rp1R] + W[a.rp2R]);
  W[a.rp1Voltage] = W[a.rp1R] * W[a.rp1I];
  v.X[a.voltageState] = W[a.rp2R] * W[a.rp1I];
}

// Group C: the spring carries the elastic stage's torque.
void springDeflection(const DriveAxis &a, const Vectors &v) {
  double *W = v.W;
  W[a.springTorque] = -W[a.elasticTorque];
  const double c = W[a.springC];
  v.X[a.deflectionState] = driveQuotient(
      a.number,
      "fullRobot.axis#.gear.spring.tau_c+fullRobot.axis#.gear.spring.c*fullRobot.axis#.gear.spring.phi_rel0",
      "fullRobot.axis#.gear.spring.c", c * v.DP[a.springPhiRel0] + W[a.springTorque], c);
}

// Group D: the controller input from the references of the start time.
void controllerInput(const DriveAxis &a, const Vectors &v) {
  driveControllerInput(a, v.X, v.DP, v.W);
  v.W[a.hallVoltage] = v.DP[a.hallGain] * v.X[a.currentState];
}

// Group E.
void hallCurrent(const DriveAxis &a, const Vectors &v) { driveHallCurrent(a, v.W); }

// Group F: Rd1 carries the voltage over Rd4, which fixes the source voltage,
// the current reference and with it the PI state.
void controllerState(const DriveAxis &a, const Vectors &v) {
  double *W = v.W;
  W[a.rd1Voltage] = W[a.rd4Voltage];
  W[a.vsI] = -driveQuotient(a.number, "fullRobot.axis#.motor.Rd1.v", "fullRobot.axis#.motor.Rd1.R_actual",
                            W[a.rd1Voltage], W[a.rd1R]);
  W[a.rd2V] = -W[a.rd2R] * W[a.vsI];
  W[a.vsV] = W[a.rd2V] + W[a.rd4Voltage];
  W[a.currentRef] = driveQuotient(a.number, "fullRobot.axis#.motor.Vs.p.v",
                                  "fullRobot.axis#.motor.convert2.k", W[a.vsV], v.DP[a.convert2K]);
  const double k = W[a.piK];
  v.X[a.piState] = -driveQuotient(a.number,
                                  "fullRobot.axis#.controller.PI.k*fullRobot.axis#.controller.PI.u-"
                                  "fullRobot.controlBus.axisControlBus#.current_ref",
                                  "fullRobot.axis#.controller.PI.k", k * W[a.piU] - W[a.currentRef], k);
}

// ---- the pieces, numbered by their place in section I ------------------------

// Axis 2 (orders 5 to 9), ending with axis 3's elastic stage.
void block5(const Vectors &v) { motorCurrent(axis(2), v); }
void block6(const Vectors &v) { capacitorBranch(axis(2), v); }
void block7(const Vectors &v) {
  springDeflection(axis(2), v);
  controllerInput(axis(2), v);
}
void block8(const Vectors &v) { hallCurrent(axis(2), v); }
void block9(const Vectors &v) {
  controllerState(axis(2), v);
  elasticStage(axis(3), "fullRobot.mechanics.r3.frame_b.t[1]", v);
}

// Axis 3 (orders 11 to 15).
void block11(const Vectors &v) { motorCurrent(axis(3), v); }
void block12(const Vectors &v) { capacitorBranch(axis(3), v); }
void block13(const Vectors &v) {
  springDeflection(axis(3), v);
  controllerInput(axis(3), v);
}
void block14(const Vectors &v) { hallCurrent(axis(3), v); }
void block15(const Vectors &v) { controllerState(axis(3), v); }

// Axes 4 and 5, gear, motor and capacitor branch (orders 17 to 20).
void block17(const Vectors &v) { motorCurrent(axis(4), v); }
void block18(const Vectors &v) { capacitorBranch(axis(4), v); }
void block19(const Vectors &v) { motorCurrent(axis(5), v); }
void block20(const Vectors &v) { capacitorBranch(axis(5), v); }

// Axis 6, then the controllers and current loops of axes 6, 5 and 4
// (orders 22 to 30), ending with axis 1's elastic stage and spring.
void block22(const Vectors &v) { motorCurrent(axis(6), v); }
void block23(const Vectors &v) { capacitorBranch(axis(6), v); }
void block24(const Vectors &v) { controllerInput(axis(6), v); }
void block25(const Vectors &v) { hallCurrent(axis(6), v); }
void block26(const Vectors &v) {
  controllerInput(axis(5), v);
  controllerState(axis(6), v);
}
void block27(const Vectors &v) { hallCurrent(axis(5), v); }
void block28(const Vectors &v) {
  controllerInput(axis(4), v);
  controllerState(axis(5), v);
}
void block29(const Vectors &v) { hallCurrent(axis(4), v); }
void block30(const Vectors &v) {
  controllerState(axis(4), v);
  elasticStage(axis(1), "fullRobot.mechanics.r1.frame_b.t[2]", v);
  springDeflection(axis(1), v);
}

// Axis 1 (orders 32 to 36).
void block32(const Vectors &v) { motorCurrent(axis(1), v); }
void block33(const Vectors &v) { capacitorBranch(axis(1), v); }
void block34(const Vectors &v) { controllerInput(axis(1), v); }
void block35(const Vectors &v) { hallCurrent(axis(1), v); }
void block36(const Vectors &v) { controllerState(axis(1), v); }

template <Block block, Piece next>
void piece(DSBLOCK_PARAMS) {
  runPiece(block, next, DSBLOCK_ARGS);
}

// Each piece calls the next; the chain goes on in the initial friction systems.
constexpr Piece piece9 = piece<block9, initialFrictionSystemAxis3>, piece8 = piece<block8, piece9>,
                piece7 = piece<block7, piece8>, piece6 = piece<block6, piece7>,
                piece5 = piece<block5, piece6>;
constexpr Piece piece15 = piece<block15, initialFrictionSystemAxis4>, piece14 = piece<block14, piece15>,
                piece13 = piece<block13, piece14>, piece12 = piece<block12, piece13>,
                piece11 = piece<block11, piece12>;
constexpr Piece piece20 = piece<block20, initialFrictionSystemAxis6>, piece19 = piece<block19, piece20>,
                piece18 = piece<block18, piece19>, piece17 = piece<block17, piece18>;
constexpr Piece piece30 = piece<block30, initialFrictionSystemAxis1>, piece29 = piece<block29, piece30>,
                piece28 = piece<block28, piece29>, piece27 = piece<block27, piece28>,
                piece26 = piece<block26, piece27>, piece25 = piece<block25, piece26>,
                piece24 = piece<block24, piece25>, piece23 = piece<block23, piece24>,
                piece22 = piece<block22, piece23>;
constexpr Piece piece36 = piece<block36, initialEquationsEnd>, piece35 = piece<block35, piece36>,
                piece34 = piece<block34, piece35>, piece33 = piece<block33, piece34>,
                piece32 = piece<block32, piece33>;

}  // namespace

void initialDriveAxis2(DSBLOCK_PARAMS) { piece5(DSBLOCK_ARGS); }
void initialDriveAxis3(DSBLOCK_PARAMS) { piece11(DSBLOCK_ARGS); }
void initialDrivesAxes4And5(DSBLOCK_PARAMS) { piece17(DSBLOCK_ARGS); }
void initialDrivesAxes6To4(DSBLOCK_PARAMS) { piece22(DSBLOCK_ARGS); }
void initialDriveAxis1(DSBLOCK_PARAMS) { piece32(DSBLOCK_ARGS); }

}  // namespace robot
