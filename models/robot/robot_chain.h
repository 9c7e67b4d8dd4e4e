// fullRobot: a six-axis robot with its drives, gearboxes with bearing
// friction, multibody mechanics and path planner. Declarations shared by the
// model's sources: sizes, layout, static tables, the helpers every piece
// uses and the pieces of the equation chain that cross a file boundary.
#pragma once

#include "matrixop.h"
#include "model_contract.h"

namespace robot {

constexpr int stateCount = 36, outputCount = 6, auxiliaryCount = 3653, parameterCount = 546;
constexpr int relationTotal = 49;        // 48 friction relations and the end of the path
constexpr int frictionRelations = 48;    // relations that are not time-only
constexpr int preValueCount = 45;
constexpr int initialPreStoreSize = 10018;
constexpr int equationTemporaryCount = 949;
constexpr int timeEventFlagCount = 7;

// ---- tables (robot_tables.cpp) ---------------------------------------------

// Default start values, applied by modelStartValues.
extern const double stateStarts[stateCount];
extern const double parameterDefaults[parameterCount];

struct RelationText {
  const char *text;
  const char *crossing;
  int kind;
  int invert;
};
extern const RelationText relationTexts[relationTotal + 1];  // 1-based

// Where one axis's bearing friction lives: indices into W (the members),
// DP (w_small) and X (the joint speed of axes 4 to 6), its relation block and
// its entries in discreteStored. `w` is -1 for axes 4 to 6, whose speed is the
// joint speed state; `speedState` is -1 for axes 1 to 3.
struct BearingFriction {
  int sa, tau0Max, tau0, w, mode, startForward, startBackward, locked, tauPos;
  int wSmall;      // DP
  int speedState;  // X
  int relationBase;                                  // first of its eight relations
  int preMode, preStartForward, preStartBackward;    // discreteStored entries
};
extern const BearingFriction bearingFrictions[6];  // axis 1 .. 6 at index 0 .. 5

// The 18 discrete variables in the order updatePreValues visits them
// (entry i of discreteStored).
struct DiscreteVariable {
  int cell;  // in W
  double startValue;
  const char *name;
};
extern const DiscreteVariable discreteVariables[18];

// ---- static data (robot_model.cpp, pre_values.cpp) ---------------------------

extern double preValues[preValueCount];
extern double preValuesOlder[preValueCount];
extern double initialPreStore[initialPreStoreSize];
extern double equationTemporaries[equationTemporaryCount];
extern int timeEventPassed[timeEventFlagCount];
extern int terminateArmed;
extern int terminateArmedPre;

// ---- helpers every piece uses -------------------------------------------------

// The level guard of generated code: level `level` is due when the demand
// asks for it and it is not computed yet, at every event pass, and at demand 4.
bool levelDue(int level, const int *demand, const int *computedLevel);

// Relation k by the model's one step: scale max(|left|, 1), value left -
// right, decided at events, both indicators refreshed; returns its state.
int robotRelation(int k, double left, double right, double *Z, const int *IUSER);

// Whether the time has reached T, decided only at initialisation and events
// (tolerance (|time| + DUSER[3]) * 4e-14); an unreached T is booked as a time
// event. The flag timeEventPassed[entry] keeps the answer between events.
int timeReached(double T, double time, int entry, const double *DUSER);

// Pre-value bookkeeping (pre_values.cpp).
void updatePreValues(double *time, double *X, double *XD, double *U, double *DP, int *IP, int *LP,
                     double *F, double *Y, double *W, double *Z, double *DUSER, int *IUSER,
                     int *LUSER, int level, int initial, int event, int forced);

// ---- the chain, in its order ---------------------------------------------------
// modelEquations (the contract) opens it with the constants.

void boundParametersMechanics(DSBLOCK_PARAMS);   // bound_parameters_mechanics.cpp
void boundParametersDrives(DSBLOCK_PARAMS);      // bound_parameters_drives.cpp
void discreteStartEquations(DSBLOCK_PARAMS);     // discrete_starts.cpp

// Initial equations (initial_equations.cpp) and the drives between them
// (initial_drives.cpp).
void initialKinematics(DSBLOCK_PARAMS);           // axes 5 and 2 friction follow
void initialDriveAxis2(DSBLOCK_PARAMS);           // after axis 2's friction torque
void initialFrictionSystemAxis3(DSBLOCK_PARAMS);
void initialDriveAxis3(DSBLOCK_PARAMS);
void initialFrictionSystemAxis4(DSBLOCK_PARAMS);
void initialDrivesAxes4And5(DSBLOCK_PARAMS);
void initialFrictionSystemAxis6(DSBLOCK_PARAMS);
void initialDrivesAxes6To4(DSBLOCK_PARAMS);       // ends with the torque to joint 1
void initialFrictionSystemAxis1(DSBLOCK_PARAMS);
void initialDriveAxis1(DSBLOCK_PARAMS);
void initialEquationsEnd(DSBLOCK_PARAMS);         // outputs and the start of level 2

// Derivative half: mechanics (dynamics_equations.cpp), axis friction
// systems (axis_friction_systems.cpp), drives and path (drive_equations.cpp),
// level 3 (level_three.cpp).
void dynamicsEquations(DSBLOCK_PARAMS);
void axis1FrictionSystem(DSBLOCK_PARAMS);
void pathPlanningAndAxis2Drive(DSBLOCK_PARAMS);
void axis2FrictionSystem(DSBLOCK_PARAMS);
void axis3Drive(DSBLOCK_PARAMS);
void axis3FrictionSystem(DSBLOCK_PARAMS);
void remainingDrives(DSBLOCK_PARAMS);             // axes 4 to 6, then axis 1's hall current
void levelThreeEquations(DSBLOCK_PARAMS);
// Level 3's auxiliaries that follow from the arm's motion (level_three_kinematics.cpp).
void levelThreeKinematics(const double *DP, const double *X, const double *F, double *W);

}  // namespace robot

// ---- Modelica library functions (modelica_functions.cpp) ----------------------
// Under their full Modelica names. An orientation is passed as its two arrays
// T (3x3) and w (3); results lie above the caller's mark (copy them first).

IntegerArray identityMatrix(int n);

namespace Modelica {
namespace Math {
double tempInterpol1(double u, RealArray table, int icol);
namespace Vectors {
double length(RealArray v);
}
}  // namespace Math
namespace Mechanics::MultiBody::Frames {
RealArray to_Q(RealArray R_T, RealArray R_w, RealArray Q_guess);
RealArray axesRotationsAngles(RealArray R_T, RealArray R_w, IntegerArray sequence, double guessAngle1);
double planarRotationAngle(RealArray e, RealArray a, RealArray b);
namespace Quaternions {
RealArray nullRotation();
RealArray from_T(RealArray T, RealArray Q_guess);
}  // namespace Quaternions
namespace TransformationMatrices {
RealArray planarRotation(RealArray e, double angle);
RealArray resolve1(RealArray T, RealArray b);
RealArray resolve2(RealArray T, RealArray a);
}  // namespace TransformationMatrices
}  // namespace Mechanics::MultiBody::Frames
}  // namespace Modelica
