// The initial equations after their opening piece: the arm's start
// kinematics and joint torques, the six initial friction systems with the
// friction torques that follow from them, and the end of the initial
// section with the level-1 outputs and the first quantities of level 2.
// The drives solved at initialisation lie between these pieces.
#include <cmath>

#include "initial_equations.h"
#include "robot_chain.h"

namespace robot {
namespace {

enum : int { axis1, axis2, axis3, axis4, axis5, axis6 };

bool initialSection(const int *IUSER) { return initialFlag == 1 && IUSER[iuserSkipInitialEquations] == 0; }

// The initial friction system of an axis, then its friction torque, then
// the next piece. A failed system ends the piece.
void frictionPiece(int axis, void (*next)(DSBLOCK_PARAMS), DSBLOCK_PARAMS) {
  if (*QiErr == 0) {
    const bool goOn = !sectionGuard || runInitialFrictionSystem(axis, X, DP, F, W, Z, IUSER, QiErr);
    if (goOn) {
      if (sectionGuard) initialFrictionTorque(axis, X, W);
      next(DSBLOCK_ARGS);
    }
  }
  if (modelStatus != 0) *QiErr = modelStatus;
}

// Axis 2: the bearing turns with the motor-side image of joint 2's speed,
// less the elastic stage's relative speed.
void axis2BearingSpeed(const double *X, double *W) {
  const int B = driveAxes[axis2].block;
  W[B + 14] = W[B + 18] * X[11];
  W[B + 52] = W[B + 14] - X[18];
}

// Level 2 begins: the elastic stages' torques from their deflection and
// relative-speed states, the motor torques of axes 4 to 6 and the entries of
// the first two joints' rotations (joint 1 turns about y, joint 2 about x).
struct ElasticStage {
  int deflection, relativeSpeed;  // X
  int phiRel0;                    // DP: fullRobot.axisN.gear.spring.phi_rel0
};
constexpr ElasticStage elasticStages[3] = {{12, 13, 278}, {17, 18, 326}, {22, 23, 374}};
constexpr int motorCurrents[3] = {27, 30, 33};  // axes 4 to 6

void levelTwoStart(const double *DP, const double *X, double *W) {
  for (int a = axis1; a <= axis3; ++a) {
    const ElasticStage &s = elasticStages[a];
    const int B = driveAxes[a].block;
    const double c = W[B + 19], d = W[B + 20];
    W[B + 26] = d * X[s.relativeSpeed];
    W[B + 16] = -(c * (X[s.deflection] - DP[s.phiRel0]) + W[B + 26]);
    W[jointTorqueCell[a]] = -W[B + 18] * W[B + 16];
  }
  for (int a = axis4; a <= axis6; ++a) {
    const int B = driveAxes[a].block;
    W[B + 66] = -W[B + 62] * X[motorCurrents[a - axis4]];
  }
  W[127] = std::cos(X[0]);
  W[133] = std::sin(X[0]);
  W[129] = -W[133];
  W[135] = W[127];
  W[235] = std::cos(X[2]);
  W[238] = -std::sin(X[2]);
  W[236] = -W[238];
  W[239] = W[235];
}

}  // namespace

// Orders 1 to 5 of the section: kinematics, axis 5's friction, the joint
// torques and axis 2's elastic stage and bearing speed, axis 2's friction.
void initialKinematics(DSBLOCK_PARAMS) {
  if (*QiErr == 0) {
    bool goOn = true;
    if (sectionGuard) {
      initialArmKinematics(DP, X, F, W);
      goOn = runInitialFrictionSystem(axis5, X, DP, F, W, Z, IUSER, QiErr);
    }
    if (goOn && sectionGuard) {
      initialFrictionTorque(axis5, X, W);
      initialJointTorques(X, F, W);
      elasticStageTorqueFromJoint(axis2, W);
      axis2BearingSpeed(X, W);
      goOn = runInitialFrictionSystem(axis2, X, DP, F, W, Z, IUSER, QiErr);
      if (goOn) initialFrictionTorque(axis2, X, W);
    }
    if (goOn) initialDriveAxis2(DSBLOCK_ARGS);
  }
  if (modelStatus != 0) *QiErr = modelStatus;
}

void initialFrictionSystemAxis3(DSBLOCK_PARAMS) { frictionPiece(axis3, &initialDriveAxis3, DSBLOCK_ARGS); }
void initialFrictionSystemAxis4(DSBLOCK_PARAMS) { frictionPiece(axis4, &initialDrivesAxes4And5, DSBLOCK_ARGS); }
void initialFrictionSystemAxis6(DSBLOCK_PARAMS) { frictionPiece(axis6, &initialDrivesAxes6To4, DSBLOCK_ARGS); }
void initialFrictionSystemAxis1(DSBLOCK_PARAMS) { frictionPiece(axis1, &initialDriveAxis1, DSBLOCK_ARGS); }

void initialEquationsEnd(DSBLOCK_PARAMS) {
  if (*QiErr == 0) {
    // The modes the section started from go back into W.
    sectionGuard = initialSection(IUSER);
    if (sectionGuard) {
      *computedLevel = 0;
      for (int a = 0; a < 6; ++a) W[bearingFrictions[a].mode] = initialPreStore[3 * a];
    }

    // The discrete values the section computed are compared with their
    // starts outside initialisation, so that a change iterates once more.
    if (initialFlag == 1) {
      sectionGuard = 1;
      *computedLevel = 0;
      initialFlag = 0;
      updatePreValues(time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER, LUSER, 2, 0, eventFlag, 0);
      initialFlag = 1;
    } else {
      sectionGuard = 0;
    }

    sectionGuard = initialSection(IUSER);
    if (sectionGuard) {
      *computedLevel = 0;
      resetTemporaries();
      if (homotopyActive) {
        if (homotopyLambda < 1.0) {
          // The driver raises the homotopy parameter and evaluates again.
          if (modelStatus == 0) modelStatus = qiHomotopyNextStep;
          *QiErr = modelStatus;
          return;
        }
        homotopyActive = 0;
        homotopyLambda = 1.0;
      }
    }

    sectionGuard = levelDue(1, demand, computedLevel);
    if (sectionGuard) {
      *computedLevel = 1;
      for (int j = 0; j < 6; ++j) Y[j] = X[driveAxes[j].angleState];
    }

    sectionGuard = levelDue(2, demand, computedLevel);
    if (sectionGuard) {
      *computedLevel = 2;
      levelTwoStart(DP, X, W);
    }

    dynamicsEquations(DSBLOCK_ARGS);
  }
  if (modelStatus != 0) *QiErr = modelStatus;
}

}  // namespace robot
