// Level 3 and the end of the chain: the rest of axis 1's circuit (the last
// work of level 2), then the friction modes, the end-of-path test, the
// auxiliaries that no derivative or output needs and the path acceleration;
// last the pre-value bookkeeping and the release of the array temporaries.
#include <cmath>

#include "messages.h"
#include "robot_chain.h"

namespace robot {

namespace {

// One scalar equation x = n / d of the circuit: x starts from its pre value,
// and a zero denominator is a structural error that ends the evaluation.
void solveScalar(double &x, int preValue, const char *name, double n, const char *numeratorText,
                 double d, const char *denominatorText) {
  x = preValues[preValue];
  if (d != 0)
    x = n / d;
  else
    scalarSystemError(name, numeratorText, denominatorText, n, d, 3);
}

// Axis 1's current-control circuit from the hall current on.
void axis1Circuit(const double *X, double *F, double *W) {
  W[2675] = W[2643] - W[2650];
  solveScalar(W[2644], 40, "fullRobot.axis1.motor.Vs.p.i", -W[2675], " -fullRobot.axis1.motor.Rd2.v", W[2679],
              "fullRobot.axis1.motor.Rd2.R_actual");
  W[2690] = -W[2694] * W[2644];
  W[2647] = W[2650] - W[2690];
  solveScalar(W[2680], 41, "fullRobot.axis1.motor.C.i", -W[2647], " -fullRobot.axis1.motor.diff.v2", -W[2699],
              " -fullRobot.axis1.motor.Ri.R_actual");
  solveScalar(F[15], 42, "der(fullRobot.axis1.motor.C.v)", -W[2680], " -fullRobot.axis1.motor.C.i", -W[2682],
              " -fullRobot.axis1.motor.C.C");
  if (W[2743] == 0)
    modelDivisionByZero("fullRobot.axis1.controller.PI.u", W[2745], "fullRobot.axis1.controller.PI.T", W[2743]);
  F[16] = W[2745] / W[2743];
  W[2670] = W[2674] * X[14];
  solveScalar(W[2701], 43, "fullRobot.axis1.motor.Rp1.i", -X[15], " -fullRobot.axis1.motor.C.v", -W[2710],
              " -fullRobot.axis1.motor.Rp2.R_actual");
  W[2700] = W[2705] * W[2701];
  W[2655] = -(W[2700] + X[15]);
  W[2668] = W[2655] - W[2670];
  W[2663] = W[2662] * W[2637];
  W[2667] = W[2668] - W[2663];
  solveScalar(F[14], 44, "der(fullRobot.axis1.motor.La.i)", W[2667], "fullRobot.axis1.motor.La.v", W[2669],
              "fullRobot.axis1.motor.La.L");
}

// The speed that an axis's friction relations compare: the bearing's own
// for the elastic axes 1 to 3, the joint speed for axes 4 to 6.
double frictionSpeed(const BearingFriction &b, const double *X, const double *W) {
  return b.w >= 0 ? W[b.w] : X[b.speedState];
}

// The mode of one bearing friction from its pre value and start flags: a
// relation that the logic does not reach keeps its state and indicators.
void frictionMode(int axis, const double *X, double *W, double *Z, const int *IUSER) {
  const BearingFriction &b = bearingFrictions[axis - 1];
  const double p = discreteStored[b.preMode];
  const double w = frictionSpeed(b, X, W);
  double mode = 0;
  if ((p == 1 || p == 2 || W[b.startForward] != 0) && robotRelation(b.relationBase + 3, w, 0, Z, IUSER))
    mode = 1;
  else if ((p == -1 || p == 2 || W[b.startBackward] != 0) && robotRelation(b.relationBase + 7, w, 0, Z, IUSER))
    mode = -1;
  W[b.mode] = mode;
}

constexpr int frictionModeOrder[6] = {6, 5, 4, 1, 2, 3};

// The end-of-path when clause: armed at initialisation, it ends the run at
// the first event at which the time has reached the path's end plus DP[2].
void endOfPath(double time, double *W, const double *DUSER) {
  const double T = W[2508] + W[2469];
  timeReached(T, time, 5, DUSER);
  W[2584] = timeEventPassed[5];
  if (initialFlag) terminateArmedPre = terminateArmed = 1;
  if (W[2584] != 0) {
    if (terminateArmedPre && eventFlag) {
      iterateAgain = 1;
      terminateArmed = 0;
      modelTerminate("... End condition reached");
    }
  } else if (terminateArmedPre == 0) {
    terminateArmed = 1;
  }
}

// Power and current quantities of the drives. Rows 3 to 13 are the same on
// every axis, with offsets 15 lower on the axes without an elastic stage
// (4 to 6); an operand is an offset in the axis's block of W, or the motor
// current or capacitor voltage state.
constexpr int motorCurrent = -1, capacitorVoltage = -2;
enum class PowerOp { product, negatedProduct, negatedSum, difference, sumOfFour };
struct PowerRow {
  int result;  // offset on axes 1 to 3
  PowerOp op;
  int a, b, c = 0, d = 0;  // c and d only for the sum of four
};
// clang-format off
const PowerRow powerRows[11] = {
    {64,  PowerOp::negatedSum,     95,  59},           // -(C.i + Vs.p.i)
    {72,  PowerOp::difference,     116, motorCurrent}, // Rp1.i - motor current
    {88,  PowerOp::product,        85,  motorCurrent}, // series-resistance voltage * current
    {93,  PowerOp::negatedProduct, 90,  59},           // -Rd2.v * Vs.p.i
    {108, PowerOp::negatedProduct, 105, 59},           // -(voltage over Rd1) * Vs.p.i
    {113, PowerOp::product,        62,  95},           // diff.v2 * C.i
    {119, PowerOp::product,        115, 116},          // (voltage over Rp1) * Rp1.i
    {124, PowerOp::product,        capacitorVoltage, 116},
    {130, PowerOp::product,        65,  126},          // a circuit voltage * Rd4.i
    {137, PowerOp::product,        134, 126},
    {142, PowerOp::sumOfFour,      95,  126, 64, 72},  // C.i + Rd4.i + rows 3 and 4
};
// clang-format on

// Block starts in W and DP of the six axes, and the state indices of each
// axis's motor current, capacitor voltage and (axes 1 to 3) elastic speed.
struct AxisPlaces {
  int block;     // W
  int common;    // DP: the first value of the common run
  int current, voltage, speed;  // X
};
constexpr AxisPlaces axisPlaces[6] = {
    {2585, 281, 14, 15, 13}, {2763, 329, 19, 20, 18}, {2941, 377, 24, 25, 23},
    {3119, 423, 27, 28, 6},  {3285, 467, 30, 31, 8},  {3451, 511, 33, 34, 10},
};

// Per axis one difference: the motor's shaft angle relative to the emf's
// fixed support, whose angle is the third value of the axis's common
// parameter run (after the motor's speed and current limits).
void axisDifferences(const double *DP, double *W) {
  for (int axis = 1; axis <= 6; ++axis) {
    const AxisPlaces &a = axisPlaces[axis - 1];
    const int B = a.block;
    if (axis <= 3)
      W[B + 79] = W[B + 50] - DP[a.common + 2];
    else
      W[B + 64] = W[B + 133] - DP[a.common + 2];
  }
}

// Rows 1 and 2 differ by the kind of axis: the elastic stage's damping torque
// times its relative speed (axes 1 to 3 only), the friction torque times the
// bearing's speed (the joint speed on axes 4 to 6).
void drivePowers(int axis, const double *X, double *W) {
  const AxisPlaces &a = axisPlaces[axis - 1];
  const bool elastic = axis <= 3;
  const int B = a.block, M = B + (elastic ? 0 : -15);
  if (elastic) {
    W[B + 24] = W[B + 26] * X[a.speed];
    W[B + 49] = W[B + 51] * W[B + 52];
  } else {
    W[B + 37] = W[B + 38] * X[a.speed];
  }
  auto in = [&](int operand) {
    return operand == motorCurrent ? X[a.current] : operand == capacitorVoltage ? X[a.voltage] : W[M + operand];
  };
  for (const PowerRow &r : powerRows) {
    double value = 0;
    switch (r.op) {
      case PowerOp::product: value = in(r.a) * in(r.b); break;
      case PowerOp::negatedProduct: value = -in(r.a) * in(r.b); break;
      case PowerOp::negatedSum: value = -(in(r.a) + in(r.b)); break;
      case PowerOp::difference: value = in(r.a) - in(r.b); break;
      case PowerOp::sumOfFour: value = in(r.a) + in(r.b) + in(r.c) + in(r.d); break;
    }
    W[M + r.result] = value;
  }
}

// The path acceleration of the planner's profile, with its time events.
double pathAcceleration(double t, const double *W, const double *DUSER) {
  const double sdd_max = W[2544];
  if (W[2541] <= 1e-14 || W[2542] <= 1e-14) return 0;
  if (!timeReached(0, t, 0, DUSER)) return 0;
  if (W[2561] == 0) {
    if (!timeReached(W[2563], t, 3, DUSER)) return sdd_max;
    if (!timeReached(W[2564], t, 4, DUSER)) return 0;
    if (!timeReached(W[2508], t, 2, DUSER)) return -sdd_max;
    return 0;
  }
  if (!timeReached(W[2562], t, 1, DUSER)) return sdd_max;
  if (!timeReached(W[2508], t, 2, DUSER)) return -sdd_max;
  return 0;
}

void levelThreeCompletion(DSBLOCK_PARAMS) {
  (void)demand, (void)computedLevel;  // the guard was set by the first piece
  if (*QiErr == 0) {
    if (sectionGuard) {
      W[2439] = W[2034] * W[2414] + W[2001] + 0.25 * W[1826] + 0.1 * W[2040];
      W[2440] = W[2035] * W[2414] + W[2002] + 0.25 * W[1827] + 0.1 * W[2041];
      for (int axis = 1; axis <= 6; ++axis) drivePowers(axis, X, W);
      W[2571] = pathAcceleration(currentTime, W, DUSER);
      for (int i = 1; i <= 6; ++i) W[3620 + 5 * (i - 1)] = W[2571] * W[2532 + i];
      W[2540] = robotRelation(49, *time, W[2508], Z, IUSER);
      for (int i = 1; i <= 6; ++i)
        W[3617 + 5 * (i - 1)] = std::fabs(W[2481 + i] - W[2487 + i]) > 1e-14 ? W[2540] : 0.0;
    }
    sectionGuard = 1;
    updatePreValues(time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER, LUSER, 1, initialFlag, eventFlag, 0);
    resetTemporaries();
  }
  if (modelStatus != 0) *QiErr = modelStatus;
}

}  // namespace

void levelThreeEquations(DSBLOCK_PARAMS) {
  if (*QiErr == 0) {
    if (sectionGuard) axis1Circuit(X, F, W);
    sectionGuard = levelDue(3, demand, computedLevel);
    if (sectionGuard) {
      *computedLevel = 3;
      for (int axis : frictionModeOrder) frictionMode(axis, X, W, Z, IUSER);
      endOfPath(*time, W, DUSER);
      levelThreeKinematics(DP, X, F, W);
      axisDifferences(DP, W);
    }
    levelThreeCompletion(DSBLOCK_ARGS);
  }
  if (modelStatus != 0) *QiErr = modelStatus;
}

}  // namespace robot
