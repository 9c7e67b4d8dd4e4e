// Where the six axis drives keep their variables, and the drive equations
// that more than one piece of the chain uses. Each axis has a block of W that
// starts at `block` (B) and a block of DP that starts at `parameters` (P).
// Axes 1 to 3 carry an elastic gear stage; axes 4 to 6 do not, so their
// motor quantities sit 15 places lower in the block (B+54 .. B+142 become
// B+39 .. B+127) and their controller 12 places lower (B+151 becomes B+139).
// The cells that the constant section fills (the friction modes' codes, the
// controllers' fixed entries and the zeros around them) keep their values
// for the life of the instance, so no drive quantity is placed on one.
#pragma once

namespace robot {

// Path planner (W).
constexpr int pathPositionCell = 2569, pathSpeedCell = 2570;
constexpr int pathStartAngle = 2508;  // + N: the start angle of axis N
constexpr int pathLength = 2532;      // + N: p_deltaq[N]
// + 5(N-1): the five entries of axis N on the control bus, motion flag,
// position, speed and acceleration references, and the current reference.
constexpr int pathReferences = 3617;

struct DriveAxis {
  int number;  // 1 .. 6
  bool elastic;
  int block, parameters;  // B (W) and P (DP)

  // States (also the index of their derivatives in F).
  int angleState, speedState;               // the joint's
  int deflectionState, relativeSpeedState;  // elastic stage; -1 on axes 4 to 6
  int currentState, voltageState, piState;  // La.i, C.v, PI.x

  // Gear and bearing (W). On axes 1 to 3 the bearing sees the motor side of
  // the elastic stage: bearingSpeed = ratioSpeed - relative speed state.
  int gearRatio;
  int torqueSum;     // axes 1 to 3: elastic torque + friction torque; axes 4 to 6: motor-side gear torque
  int flangeTorque;  // axes 4 to 6: gear.flange_b.tau; -1 else
  int jointTorque;   // the joint's cut torque (jointTorqueCell)
  // ratio * joint speed and ratio * joint acceleration; on axes 4 to 6 these
  // are the motor speed and the motor acceleration.
  int ratioSpeed, ratioAcceleration;
  int elasticTorque;  // axes 1 to 3: torque of the elastic stage; -1 else
  int springTorque;   // axes 1 to 3: spring.tau_c; -1 else
  int springC;        // axes 1 to 3: spring.c; -1 else
  int springPhiRel0;  // axes 1 to 3: spring.phi_rel0 (DP); -1 else
  int frictionTorque;
  int bearingSpeed;          // axes 1 to 3: bearingFriction.w; -1 else
  int relativeAcceleration;  // axes 1 to 3: bearingFriction.a; axes 4 to 6: motor acceleration
  int motorInertia;          // motor.Jmotor.J

  // Motor and its current-control circuit (W unless noted).
  int vsV, vsI;  // Vs.p.v, Vs.p.i
  int diffV2, rd4Voltage, hallVoltage, powerV2;
  int emfK, emfVoltage, emfTau, laV, raNode, laL, seriesVoltage, seriesR;
  int rd2V, rd2R, cI, cC, rd1Voltage, rd1R, riR, rp1Voltage, rp1I, rp1R, rp2R;
  int rd4I, rd4R, rd3Voltage, rd3R;
  int hallGain, convert2K;  // DP

  // Controller (W unless noted).
  int positionGain;    // gain1.k, the ratio that scales the position reference
  int positionScaled;  // gain1.y
  int piK, piT, currentRef, piU;
  int positionError, pK, positionTerm;
  int speedGain, speedScaled;  // gain2.k, gain2.y
  int motorAngle;
  // The shaft's angle (emf.flange.phi), from which level 3 reports it
  // relative to the emf's fixed support: the motor angle's own cell.
  int shaftAngle;
  int motorSpeed;  // axes 1 to 3: bearingSpeed; axes 4 to 6 its own cell
  int weights;     // DP: three weights of PI.u (speed, position term, motor speed)

  // Path references (W).
  int positionReference, speedReference;
};

// The cut torque of each joint about its axis, fullRobot.mechanics.rN.frame_b.t
// (t[2] for joints 1, 4 and 6, t[1] for 2, 3 and 5), where the initial
// inverse dynamics of the arm leaves it before the axis's drive is solved
// backwards.
constexpr int jointTorqueCell[6] = {216, 303, 378, 453, 526, 583};

constexpr DriveAxis makeDriveAxis(int number, int block, int parameters, int angle, int speed,
                                  int firstDriveState) {
  const bool e = number <= 3;
  const int B = block, P = parameters, s = firstDriveState;
  const int M = B + (e ? 0 : -15);    // motor quantities at M + offset of axes 1 to 3
  const int C = B + (e ? 151 : 139);  // controller
  const int run = P + (e ? 11 : 9);   // the common parameter run in DP
  const int refs = pathReferences + 5 * (number - 1);
  return DriveAxis{.number = number,
                   .elastic = e,
                   .block = B,
                   .parameters = P,
                   .angleState = angle,
                   .speedState = speed,
                   .deflectionState = e ? s : -1,
                   .relativeSpeedState = e ? s + 1 : -1,
                   .currentState = e ? s + 2 : s,
                   .voltageState = e ? s + 3 : s + 1,
                   .piState = e ? s + 4 : s + 2,

                   .gearRatio = B + (e ? 18 : 13),
                   .torqueSum = B + 3,
                   .flangeTorque = e ? -1 : B + 11,
                   .jointTorque = jointTorqueCell[number - 1],
                   .ratioSpeed = B + (e ? 14 : 137),
                   .ratioAcceleration = B + (e ? 15 : 138),
                   .elasticTorque = e ? B + 16 : -1,
                   .springTorque = e ? B + 25 : -1,
                   .springC = e ? B + 19 : -1,
                   .springPhiRel0 = e ? P + 8 : -1,
                   .frictionTorque = B + (e ? 51 : 38),
                   .bearingSpeed = e ? B + 52 : -1,
                   .relativeAcceleration = B + (e ? 53 : 138),
                   .motorInertia = B + (e ? 149 : 135),

                   .vsV = M + 58,
                   .vsI = M + 59,
                   .diffV2 = M + 62,
                   .rd4Voltage = M + 65,
                   .hallVoltage = M + 132,
                   .powerV2 = M + 70,
                   .emfK = M + 77,
                   .emfVoltage = M + 78,
                   .emfTau = M + 81,
                   .laV = M + 82,
                   .raNode = M + 83,
                   .laL = M + 84,
                   .seriesVoltage = M + 85,
                   .seriesR = M + 89,
                   .rd2V = M + 90,
                   .rd2R = M + 94,
                   .cI = M + 95,
                   .cC = M + 97,
                   .rd1Voltage = M + 105,
                   .rd1R = M + 109,
                   .riR = M + 114,
                   .rp1Voltage = M + 115,
                   .rp1I = M + 116,
                   .rp1R = M + 120,
                   .rp2R = M + 125,
                   .rd4I = M + 126,
                   .rd4R = M + 131,
                   .rd3Voltage = M + 134,
                   .rd3R = M + 138,
                   .hallGain = run + 27,
                   .convert2K = run + 28,

                   .positionGain = C + 4,
                   .positionScaled = C + 5,
                   .piK = C + 6,
                   .piT = C + 7,
                   .currentRef = refs + 4,
                   .piU = C + 9,
                   .positionError = C + 10,
                   .pK = C + 11,
                   .positionTerm = C + 12,
                   .speedGain = C + 14,
                   .speedScaled = C + 13,
                   .motorAngle = B + (e ? 50 : 133),
                   .shaftAngle = B + (e ? 50 : 133),
                   .motorSpeed = B + (e ? 52 : 137),
                   .weights = run + 31,

                   .positionReference = refs + 1,
                   .speedReference = refs + 2};
}

// Axis 1 .. 6 at index 0 .. 5.
inline constexpr DriveAxis driveAxes[6] = {
    makeDriveAxis(1, 2585, 270, 0, 1, 12), makeDriveAxis(2, 2763, 318, 2, 11, 17),
    makeDriveAxis(3, 2941, 366, 3, 4, 22), makeDriveAxis(4, 3119, 414, 5, 6, 27),
    makeDriveAxis(5, 3285, 458, 7, 8, 30), makeDriveAxis(6, 3451, 502, 9, 10, 33),
};

// The cells that other parts of the model name: the drive currents whose pre
// values are kept, and axis 1's circuit as level 3 finishes it.
constexpr bool currentsAt(int axis, int cI, int rd4I, int rp1I, int vsI) {
  const DriveAxis &a = driveAxes[axis - 1];
  return a.cI == cI && a.rd4I == rd4I && a.rp1I == rp1I && a.vsI == vsI;
}
static_assert(currentsAt(1, 2680, 2711, 2701, 2644) && currentsAt(2, 2858, 2889, 2879, 2822) &&
              currentsAt(3, 3036, 3067, 3057, 3000) && currentsAt(4, 3199, 3230, 3220, 3163) &&
              currentsAt(5, 3365, 3396, 3386, 3329) && currentsAt(6, 3531, 3562, 3552, 3495));
static_assert(driveAxes[0].vsV == 2643 && driveAxes[0].rd4Voltage == 2650 && driveAxes[0].rd2V == 2675 &&
              driveAxes[0].rd2R == 2679 && driveAxes[0].rd1Voltage == 2690 && driveAxes[0].rd1R == 2694 &&
              driveAxes[0].diffV2 == 2647 && driveAxes[0].riR == 2699 && driveAxes[0].cC == 2682 &&
              driveAxes[0].piU == 2745 && driveAxes[0].piT == 2743 && driveAxes[0].seriesVoltage == 2670 &&
              driveAxes[0].seriesR == 2674 && driveAxes[0].rp2R == 2710 && driveAxes[0].rp1Voltage == 2700 &&
              driveAxes[0].rp1R == 2705 && driveAxes[0].powerV2 == 2655 && driveAxes[0].raNode == 2668 &&
              driveAxes[0].emfK == 2662 && driveAxes[0].emfVoltage == 2663 && driveAxes[0].laV == 2667 &&
              driveAxes[0].laL == 2669 && driveAxes[0].bearingSpeed == 2637 && driveAxes[0].emfTau == 2666);
// The dynamics of axes 4 to 6 read these.
static_assert(driveAxes[3].gearRatio == 3119 + 13 && driveAxes[3].emfTau == 3119 + 66 &&
              driveAxes[3].motorInertia == 3119 + 135 && driveAxes[3].relativeAcceleration == 3119 + 138 &&
              driveAxes[3].torqueSum == 3119 + 3 && driveAxes[3].flangeTorque == 3119 + 11 &&
              driveAxes[3].frictionTorque == 3119 + 38);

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
