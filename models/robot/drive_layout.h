// Where the six axis drives keep their variables, and the drive equations
// that more than one piece of the chain uses. Each axis has a block of W that
// starts at `block` (B) and a block of DP that starts at `parameters` (P).
// Axes 1 to 3 carry an elastic gear stage; axes 4 to 6 do not, so their
// motor quantities sit 15 places lower in the block (B+54 .. B+142 become
// B+39 .. B+127) and their controller 12 places lower (B+151 becomes B+139).
#pragma once

namespace robot {

// Path planner (W).
constexpr int pathPositionCell = 2569, pathSpeedCell = 2570;
constexpr int pathStartAngle = 2508;  // + N: the start angle of axis N
constexpr int pathLength = 2532;      // + N: p_deltaq[N]
constexpr int pathReferences = 3617;  // + 5(N-1): five entries of axis N
// Offsets within the five entries of an axis.
constexpr int motionFlagOffset = 0, positionReferenceOffset = 1, speedReferenceOffset = 2,
              accelerationReferenceOffset = 3;

struct DriveAxis {
  int number;  // 1 .. 6
  bool elastic;
  int block, parameters;  // B (W) and P (DP)

  // States (also the index of their derivatives in F).
  int angleState, speedState;              // the joint's
  int deflectionState, relativeSpeedState; // elastic stage; -1 on axes 4 to 6
  int currentState, voltageState, piState; // La.i, C.v, PI.x

  // Gear and bearing (W). On axes 1 to 3 the bearing sees the motor side of
  // the elastic stage: bearingSpeed = ratioSpeed - relative speed state.
  int gearRatio;
  int torqueSum;          // axes 1 to 3: elastic torque + friction torque; axes 4 to 6: motor-side gear torque
  int flangeTorque;       // axes 4 to 6: gear.flange_b.tau; -1 else
  int jointTorque;        // the joint's cut torque (jointTorqueCell)
  // ratio * joint speed and ratio * joint acceleration; on axes 4 to 6 these
  // are the motor speed and the motor acceleration.
  int ratioSpeed, ratioAcceleration;
  int elasticTorque;      // axes 1 to 3: torque of the elastic stage; -1 else
  int springTorque;       // axes 1 to 3: spring.tau_c; -1 else
  int springC;            // axes 1 to 3: spring.c; -1 else
  int springPhiRel0;      // axes 1 to 3: spring.phi_rel0 (DP); -1 else
  int frictionTorque;
  int bearingSpeed;       // axes 1 to 3: bearingFriction.w; -1 else
  int relativeAcceleration;  // axes 1 to 3: bearingFriction.a; axes 4 to 6: motor acceleration
  int motorInertia;       // motor.Jmotor.J

  // Motor and its current-control circuit (W unless noted).
  int vsV, vsI;           // Vs.p.v, Vs.p.i
  int diffV2, rd4Voltage, hallVoltage, powerV2;
  int emfK, emfVoltage, emfTau, laV, raNode, laL, seriesVoltage, seriesR;
  int rd2V, rd2R, cI, cC, rd1Voltage, rd1R, riR, rp1Voltage, rp1I, rp1R, rp2R;
  int rd4I, rd4R, rd3Voltage, rd3R;
  int hallGain, convert2K;  // DP

  // Controller (W unless noted).
  int positionGain;        // gain1.k, the ratio that scales the position reference
  int positionScaled;      // gain1.y
  int piK, piT, currentRef, piU;
  int positionError, pK, positionTerm;
  int speedGain, speedScaled;  // gain2.k, gain2.y
  int motorAngle;
  int motorSpeed;          // axes 1 to 3: bearingSpeed; axes 4 to 6 its own cell
  int weights;             // DP: three weights of PI.u (speed, position term, motor speed)

  // Path references (W).
  int positionReference, speedReference;
};

// The cut torque of each joint about its axis, fullRobot.mechanics.rN.frame_b.t
// (t[2] for joints 1, 4 and 6, t[1] for 2, 3 and 5), where the initial
// inverse dynamics of the arm leaves it before the axis's drive is solved
// backwards.
constexpr int jointTorqueCell[6] = {216, 303, 378, 453, 526, 583};

constexpr DriveAxis makeDriveAxis(int number, int block, int parameters, int angle, int speed, int firstDriveState) {
  const bool e = number <= 3;
  const int B = block, P = parameters;
  const int m = e ? 0 : -15;   // motor block shift
  const int c = e ? 151 : 139;  // controller base
  const int run = e ? 11 : 9;   // start of the common parameter run in DP
  const int s = firstDriveState;
  const int refs = pathReferences + 5 * (number - 1);
  return DriveAxis{
      number, e, B, P,
      angle, speed, e ? s : -1, e ? s + 1 : -1, e ? s + 2 : s, e ? s + 3 : s + 1, e ? s + 4 : s + 2,
      // gear and bearing
      B + (e ? 18 : 13), B + 3, e ? -1 : B + 11, jointTorqueCell[number - 1], B + (e ? 14 : c + 17), B + (e ? 15 : 138),
      e ? B + 16 : -1, e ? B + 25 : -1, e ? B + 19 : -1, e ? P + 8 : -1,
      B + (e ? 51 : 38), e ? B + 52 : -1, B + (e ? 53 : 138), B + (e ? 149 : 135),
      // motor
      B + 58 + m, B + 59 + m, B + 62 + m, B + 65 + m, B + 66 + m, B + 70 + m,
      B + 77 + m, B + 78 + m, B + 81 + m, B + 82 + m, B + 83 + m, B + 84 + m, B + 85 + m, B + 89 + m,
      B + 90 + m, B + 94 + m, B + 95 + m, B + 97 + m, B + 105 + m, B + 109 + m, B + 114 + m, B + 115 + m,
      B + 116 + m, B + 120 + m, B + 125 + m,
      B + 126 + m, B + 131 + m, B + 134 + m, B + 138 + m,
      P + run + 27, P + run + 28,
      // controller
      B + c + 4, B + c + 5, B + c + 6, B + c + 7, B + c + 8, B + c + 9,
      B + c + 10, B + c + 11, B + c + 12, B + c + 14, B + c + 15, B + c + 16,
      e ? B + 52 : B + c + 17, P + run + 31,
      refs + positionReferenceOffset, refs + speedReferenceOffset};
}

// Axis 1 .. 6 at index 0 .. 5.
inline constexpr DriveAxis driveAxes[6] = {
    makeDriveAxis(1, 2585, 270, 0, 1, 12), makeDriveAxis(2, 2763, 318, 2, 11, 17),
    makeDriveAxis(3, 2941, 366, 3, 4, 22), makeDriveAxis(4, 3119, 414, 5, 6, 27),
    makeDriveAxis(5, 3285, 458, 7, 8, 30), makeDriveAxis(6, 3451, 502, 9, 10, 33),
};

// ---- drive equations shared by several pieces (drive_circuit.cpp) -----------

// Generated scalar equation x = n / d (d = 0 is the fatal "Scalar system is
// always singular") and a checked quotient (d = 0 is the fatal division by
// zero). Texts are templates in which '#' stands for the axis digit; they are
// filled only when the report needs them.
double driveScalar(int axis, const char *name, const char *numeratorText, const char *denominatorText,
                   double numerator, double denominator);
double driveQuotient(int axis, const char *numeratorText, const char *denominatorText, double numerator,
                     double denominator);

// Controller input: motor angle and speed, position term and PI.u from the
// references in W.
void driveControllerInput(const DriveAxis &a, const double *X, const double *DP, double *W);
// Level 2, per axis: references from the path and the controller, current
// reference, source and hall voltages; the hall current; the circuit from
// Vs.p.i to der(C.v); from der(PI.x) to der(La.i).
void driveController(const DriveAxis &a, const double *X, const double *DP, double *W);
void driveHallCurrent(const DriveAxis &a, double *W);
void driveCircuitFirstHalf(const DriveAxis &a, double *F, double *W);
void driveCircuitSecondHalf(const DriveAxis &a, const double *X, double *F, double *W);

}  // namespace robot
