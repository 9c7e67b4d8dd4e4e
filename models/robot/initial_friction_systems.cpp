// Whether each bearing friction starts stuck or sliding: six small mixed
// systems of the initial variant, one per axis, each of the tearing variable
// sa and the booleans startForward, startBackward and locked, read against
// the discrete values taken just before the initial equations.
#include "initial_equations.h"
#include "messages.h"
#include "mixed_system.h"
#include "robot_chain.h"

namespace robot {
namespace {

#define BEARING(N) "fullRobot.axis" #N ".gear.bearingFriction."

struct FrictionTexts {
  const char *sa, *numerator, *denominator;
  const char *startForward, *startBackward, *locked;
  const char *forwardCall, *backwardCall;  // tempInterpol1 of w and of -w
};

#define FRICTION_TEXTS(N, SPEED)                                                                              \
  {                                                                                                           \
    BEARING(N) "sa",                                                                                          \
        "(if " BEARING(N) "locked then 0 else (if " BEARING(N) "startForward then  -" BEARING(N) "tau0_max " \
        "else (if " BEARING(N) "startBackward then " BEARING(N) "tau0_max else (if " BEARING(N)              \
        "mode_.start == 1 then  -" BEARING(N) "tau0_max els...",                                              \
        " -(if " BEARING(N) "locked then 0 else 1.0)", BEARING(N) "startForward", BEARING(N) "startBackward", \
        BEARING(N) "locked", "Modelica.Math.tempInterpol1(" SPEED ", " BEARING(N) "tau_pos, 2)",             \
        "Modelica.Math.tempInterpol1( -" SPEED ", " BEARING(N) "tau_pos, 2)"                                  \
  }

const FrictionTexts texts[6] = {
    FRICTION_TEXTS(1, BEARING(1) "w"),           FRICTION_TEXTS(2, BEARING(2) "w"),
    FRICTION_TEXTS(3, BEARING(3) "w"),           FRICTION_TEXTS(4, "fullRobot.mechanics.r4.w"),
    FRICTION_TEXTS(5, "fullRobot.mechanics.r5.w"), FRICTION_TEXTS(6, "fullRobot.mechanics.r6.w"),
};

// The pre values of an axis: initialPreStore holds mode, startBackward,
// startForward per axis.
double preMode(int axis) { return initialPreStore[3 * axis]; }
bool preStartBackward(int axis) { return initialPreStore[3 * axis + 1] != 0; }
bool preStartForward(int axis) { return initialPreStore[3 * axis + 2] != 0; }

// The bearing's speed: its own w for axes 1 to 3 (elastic gears), the joint
// speed for axes 4 to 6. Its relative acceleration, known here, is the
// derivative of that speed: the bearing's relative acceleration for axes 1
// to 3, the speed state's derivative for axes 4 to 6.
double bearingSpeed(int axis, const double *X, const double *W) {
  const BearingFriction &b = bearingFrictions[axis];
  return b.speedState >= 0 ? X[b.speedState] : W[b.w];
}
double bearingAcceleration(int axis, const double *F, const double *W) {
  const BearingFriction &b = bearingFrictions[axis];
  return b.speedState >= 0 ? F[b.speedState] : W[driveAxes[axis].relativeAcceleration];
}

struct Axis {
  int axis;
  double *X, *DP, *F, *W, *Z;
  const int *IUSER;
};
Axis &axisOf(MixedSystemRun &run) { return *static_cast<Axis *>(run.model); }

// sa from the scalar equation with the booleans as they stand; its start
// guess is 0.0, kept when the equation is singular.
void realPart(MixedSystemRun &run) {
  const Axis &c = axisOf(run);
  const BearingFriction &b = bearingFrictions[c.axis];
  double *W = c.W;
  const bool locked = W[b.locked] != 0;
  const double tau0Max = W[b.tau0Max];
  double offset;
  if (locked) offset = 0;
  else if (W[b.startForward] != 0) offset = -tau0Max;
  else if (W[b.startBackward] != 0) offset = tau0Max;
  else if (preMode(c.axis) == 1) offset = -tau0Max;
  else offset = tau0Max;
  const double denominator = -(locked ? 0 : 1.0);
  const double numerator = offset - bearingAcceleration(c.axis, c.F, W);
  const FrictionTexts &t = texts[c.axis];
  W[b.sa] = solveMixedScalar(run, t.sa, t.numerator, t.denominator, numerator, denominator, 0.0);
}

void booleanPart(MixedSystemRun &run) {
  const Axis &c = axisOf(run);
  const BearingFriction &b = bearingFrictions[c.axis];
  double *W = c.W;
  const double sa = W[b.sa], w = bearingSpeed(c.axis, c.X, W);
  const double tau0 = W[b.tau0], tau0Max = W[b.tau0Max], wSmall = c.DP[b.wSmall];
  const double pm = preMode(c.axis);
  const int k = b.relationBase;
  auto R = [&](int offset, double left, double right) {
    return robotRelation(k + offset, left, right, c.Z, c.IUSER) != 0;
  };
  const FrictionTexts &t = texts[c.axis];

  const bool forward = (pm == 0 && (R(0, sa, tau0Max) || (preStartForward(c.axis) && R(1, sa, tau0)))) ||
                       (pm == -1 && R(2, w, wSmall)) || R(3, w, 0);
  storeMixedBoolean(run, &W[b.startForward], t.startForward, forward);
  const bool backward = (pm == 0 && (R(4, sa, -tau0Max) || (preStartBackward(c.axis) && R(5, sa, -tau0)))) ||
                        (pm == 1 && R(6, w, -wSmall)) || R(7, w, 0);
  storeMixedBoolean(run, &W[b.startBackward], t.startBackward, backward);
  const bool locked = !(pm == 1 || W[b.startForward] != 0 || pm == -1 || W[b.startBackward] != 0);
  storeMixedBoolean(run, &W[b.locked], t.locked, locked);
}

// The eight relations of each axis in offset order, and the step control's
// saved values (static for the life of the library, never reset).
constexpr int relationLists[6][8] = {
    {41, 42, 43, 44, 45, 46, 47, 48}, {9, 10, 11, 12, 13, 14, 15, 16},  {17, 18, 19, 20, 21, 22, 23, 24},
    {25, 26, 27, 28, 29, 30, 31, 32}, {1, 2, 3, 4, 5, 6, 7, 8},         {33, 34, 35, 36, 37, 38, 39, 40},
};
double savedReals[6][1];
double savedRelations[6][8];

const MixedSystem systems[6] = {
    {&realPart, &booleanPart, 1, savedReals[0], 8, relationLists[0], savedRelations[0]},
    {&realPart, &booleanPart, 1, savedReals[1], 8, relationLists[1], savedRelations[1]},
    {&realPart, &booleanPart, 1, savedReals[2], 8, relationLists[2], savedRelations[2]},
    {&realPart, &booleanPart, 1, savedReals[3], 8, relationLists[3], savedRelations[3]},
    {&realPart, &booleanPart, 1, savedReals[4], 8, relationLists[4], savedRelations[4]},
    {&realPart, &booleanPart, 1, savedReals[5], 8, relationLists[5], savedRelations[5]},
};

double interpolate(const char *callText, double u, double *tauPos) {
  callSiteEntry.name = callText;
  callSiteEntry.next = nullptr;
  functionStack = &callSiteEntry;
  return Modelica::Math::tempInterpol1(u, RealArrayWrap(tauPos, 2, 2, 2), 2);
}

}  // namespace

bool runInitialFrictionSystem(int axis, double *X, double *DP, double *F, double *W, double *Z, int *IUSER,
                              int *QiErr) {
  Axis c{axis, X, DP, F, W, Z, IUSER};
  double *const moved[1] = {&W[bearingFrictions[axis].sa]};
  return runMixedSystem(systems[axis], MixedVariant::initial, &c, moved, IUSER, QiErr) != 0;
}

void initialFrictionTorque(int axis, const double *X, double *W) {
  const BearingFriction &b = bearingFrictions[axis];
  const FrictionTexts &t = texts[axis];
  const double w = bearingSpeed(axis, X, W);
  double *tauPos = &W[b.tauPos];
  double torque;
  if (W[b.locked] != 0) torque = W[b.sa];
  else if (W[b.startForward] != 0) torque = interpolate(t.forwardCall, w, tauPos);
  else if (W[b.startBackward] != 0) torque = -interpolate(t.backwardCall, -w, tauPos);
  else if (preMode(axis) == 1) torque = interpolate(t.forwardCall, w, tauPos);
  else torque = -interpolate(t.backwardCall, -w, tauPos);
  W[driveAxes[axis].frictionTorque] = torque;
  resetTemporaries();
}

}  // namespace robot
