// One axis drive at level 2: the cascade controller that turns the path
// references into a current reference, and the motor's current-control
// circuit, solved equation by equation from the hall current to der(La.i).
#include <cstddef>

#include "drive_layout.h"
#include "messages.h"

namespace robot {
namespace {

// Copies a text template with each '#' replaced by the axis digit.
const char *axisText(char *buffer, std::size_t size, const char *text, int axis) {
  std::size_t n = 0;
  for (; *text && n + 1 < size; ++text) buffer[n++] = *text == '#' ? static_cast<char>('0' + axis) : *text;
  buffer[n] = '\0';
  return buffer;
}

}  // namespace

double driveScalar(int axis, const char *name, const char *numeratorText, const char *denominatorText,
                   double numerator, double denominator) {
  if (denominator == 0) {
    char n[128], num[256], den[256];
    scalarSystemError(axisText(n, sizeof n, name, axis), axisText(num, sizeof num, numeratorText, axis),
                      axisText(den, sizeof den, denominatorText, axis), numerator, denominator, 3);
  }
  return numerator / denominator;
}

double driveQuotient(int axis, const char *numeratorText, const char *denominatorText, double numerator,
                     double denominator) {
  if (denominator == 0) {
    char num[256], den[256];
    modelDivisionByZero(axisText(num, sizeof num, numeratorText, axis), numerator,
                        axisText(den, sizeof den, denominatorText, axis), denominator);
  }
  return numerator / denominator;
}

void driveControllerInput(const DriveAxis &a, const double *X, const double *DP, double *W) {
  if (a.elastic) {
    W[a.motorAngle] = W[a.gearRatio] * X[a.angleState] - X[a.deflectionState];
    W[a.ratioSpeed] = W[a.gearRatio] * X[a.speedState];
    W[a.bearingSpeed] = W[a.ratioSpeed] - X[a.relativeSpeedState];
  } else {
    W[a.motorAngle] = W[a.gearRatio] * X[a.angleState];
    W[a.motorSpeed] = W[a.gearRatio] * X[a.speedState];
  }
  W[a.shaftAngle] = W[a.motorAngle];
  W[a.positionScaled] = W[a.positionGain] * W[a.positionReference];
  W[a.positionError] = W[a.positionScaled] - W[a.motorAngle];
  W[a.positionTerm] = W[a.pK] * W[a.positionError];
  W[a.speedScaled] = W[a.speedGain] * W[a.speedReference];
  const double *weight = &DP[a.weights];
  W[a.piU] = weight[0] * W[a.speedScaled] + weight[1] * W[a.positionTerm] + weight[2] * W[a.motorSpeed];
}

void driveController(const DriveAxis &a, const double *X, const double *DP, double *W) {
  const double length = W[pathLength + a.number];
  W[a.speedReference] = W[pathSpeedCell] * length;
  W[a.positionReference] = W[pathPositionCell] * length + W[pathStartAngle + a.number];
  driveControllerInput(a, X, DP, W);
  W[a.currentRef] = W[a.piK] * (X[a.piState] + W[a.piU]);
  W[a.vsV] = DP[a.convert2K] * W[a.currentRef];
  W[a.hallVoltage] = DP[a.hallGain] * X[a.currentState];
}

void driveHallCurrent(const DriveAxis &a, double *W) {
  W[a.rd4I] = driveScalar(a.number, "fullRobot.axis#.motor.Rd4.i", "fullRobot.axis#.motor.hall2.p.v",
                          "fullRobot.axis#.motor.Rd3.R_actual+fullRobot.axis#.motor.Rd4.R_actual",
                          W[a.hallVoltage], W[a.rd3R] + W[a.rd4R]);
  W[a.rd3Voltage] = W[a.rd3R] * W[a.rd4I];
  W[a.rd4Voltage] = W[a.rd4R] * W[a.rd4I];
}

void driveCircuitFirstHalf(const DriveAxis &a, double *F, double *W) {
  W[a.rd2V] = W[a.vsV] - W[a.rd4Voltage];
  W[a.vsI] = driveScalar(a.number, "fullRobot.axis#.motor.Vs.p.i", " -fullRobot.axis#.motor.Rd2.v",
                         "fullRobot.axis#.motor.Rd2.R_actual", -W[a.rd2V], W[a.rd2R]);
  W[a.rd1Voltage] = -W[a.rd1R] * W[a.vsI];
  W[a.diffV2] = W[a.rd4Voltage] - W[a.rd1Voltage];
  W[a.cI] = driveScalar(a.number, "fullRobot.axis#.motor.C.i", " -fullRobot.axis#.motor.diff.v2",
                        " -fullRobot.axis#.motor.Ri.R_actual", -W[a.diffV2], -W[a.riR]);
  F[a.voltageState] = driveScalar(a.number, "der(fullRobot.axis#.motor.C.v)", " -fullRobot.axis#.motor.C.i",
                                  " -fullRobot.axis#.motor.C.C", -W[a.cI], -W[a.cC]);
}

void driveCircuitSecondHalf(const DriveAxis &a, const double *X, double *F, double *W) {
  F[a.piState] = driveQuotient(a.number, "fullRobot.axis#.controller.PI.u", "fullRobot.axis#.controller.PI.T",
                               W[a.piU], W[a.piT]);
  W[a.seriesVoltage] = W[a.seriesR] * X[a.currentState];
  W[a.rp1I] = driveScalar(a.number, "fullRobot.axis#.motor.Rp1.i", " -fullRobot.axis#.motor.C.v",
                          " -fullRobot.axis#.motor.Rp2.R_actual", -X[a.voltageState], -W[a.rp2R]);
  W[a.rp1Voltage] = W[a.rp1R] * W[a.rp1I];
  W[a.powerV2] = -(W[a.rp1Voltage] + X[a.voltageState]);
  W[a.raNode] = W[a.powerV2] - W[a.seriesVoltage];
  W[a.emfVoltage] = W[a.emfK] * W[a.motorSpeed];
  W[a.laV] = W[a.raNode] - W[a.emfVoltage];
  F[a.currentState] = driveScalar(a.number, "der(fullRobot.axis#.motor.La.i)", "fullRobot.axis#.motor.La.v",
                                  "fullRobot.axis#.motor.La.L", W[a.laV], W[a.laL]);
}

}  // namespace robot
