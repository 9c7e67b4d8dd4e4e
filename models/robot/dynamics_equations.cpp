// The arm's equations of motion with the bearing friction of axes 4 to 6.
// These joints carry the arm without an elastic stage, so their friction
// torques and the arm's accelerations depend on each other: one mixed system
// of a dense 6x6 linear part (the three friction path variables sa and three
// accelerations of the arm) and nine booleans on 24 relations, solved by the
// runtime's fixed-point routine.
#include <initializer_list>

#include "arm_dynamics.h"
#include "friction_law.h"
#include "matrixop.h"
#include "mixed_system.h"
#include "robot_chain.h"

namespace robot {
namespace {

// ---- layout ------------------------------------------------------------------

// Axes 4, 5 and 6 (index 0 .. 2). Offsets in the axis's block of W.
constexpr int motorSideTorqueOffset = 3, flangeTorqueOffset = 11, gearRatioOffset = 13, frictionTorqueOffset = 38,
              motorTorqueOffset = 66, motorInertiaOffset = 135, motorAccelerationOffset = 138;
struct CoupledAxis {
  int block;         // B
  int friction;      // index into bearingFrictions
  int coordinate;    // its generalised coordinate
  int acceleration;  // F index of the joint's acceleration
  const char *forwardCall, *backwardCall;
  const char *startForward, *startBackward, *locked;
};
#define COUPLED_TEXTS(d)                                                                                            \
  "Modelica.Math.tempInterpol1(fullRobot.mechanics.r" d ".w, fullRobot.axis" d ".gear.bearingFriction.tau_pos, 2)", \
      "Modelica.Math.tempInterpol1( -fullRobot.mechanics.r" d ".w, fullRobot.axis" d                                \
      ".gear.bearingFriction.tau_pos, 2)",                                                                          \
      "fullRobot.axis" d ".gear.bearingFriction.startForward",                                                      \
      "fullRobot.axis" d ".gear.bearingFriction.startBackward", "fullRobot.axis" d ".gear.bearingFriction.locked"
const CoupledAxis coupledAxes[3] = {
    {3119, 3, 3, 6, COUPLED_TEXTS("4")},
    {3285, 4, 4, 8, COUPLED_TEXTS("5")},
    {3451, 5, 5, 10, COUPLED_TEXTS("6")},
};
constexpr int axis4 = 0, axis5 = 1, axis6 = 2;

// Axes 1 to 3 drive their joints through their elastic stages: block start,
// elastic-stage torque and gear ratio offsets.
constexpr int elasticBlocks[3] = {2585, 2763, 2941};
constexpr int elasticTorqueOffset = 16, elasticRatioOffset = 18;

// The unknowns x, in the solver's order: the sa of axes 4, 6, 5, then the
// accelerations of the coordinates joint 2 + 3, joint 2 and joint 1. Rows:
// the friction equations of axes 6, 5, 4, then the equations of the
// coordinates joint 2 + 3, joint 2, joint 1.
constexpr int n = 6;
const char *const unknownNames[n] = {
    "fullRobot.axis4.gear.bearingFriction.sa", "fullRobot.axis6.gear.bearingFriction.sa",
    "fullRobot.axis5.gear.bearingFriction.sa", "fullRobot.mechanics.b3.body.der(w_a[1])",
    "fullRobot.mechanics.b2.body.der(w_a[1])", "fullRobot.mechanics.r1.der(w)"};
constexpr int saColumn[3] = {0, 2, 1};                // axis 4, 5, 6
constexpr int accelerationColumn[3] = {5, 4, 3};      // coordinate 0, 1, 2
constexpr int rowCoordinate[n] = {5, 4, 3, 2, 1, 0};  // the equation each row holds
// Where the solution goes: W for the sa and b3's acceleration, F for the others.
constexpr int unknownCells[n] = {3143, 3475, 3309, 1533, 11, 1};
constexpr bool unknownInF[n] = {false, false, false, false, true, true};

// The coefficient terms kept in the equation temporaries: M, then h.
constexpr int massMatrixTemporaries = 26, biasTemporaries = 62;

// ---- static storage of the linear part ----------------------------------------

double A[n * n];  // column-major: element (i, j) at i + 6 j
double b[n];
double x[n];
int factorStatus = 0;
double realWork[n * n + 6 * n + 1];
int integerWork[2 * n + 1];

// ---- the arm's forces and accelerations that the explicit part stores ---------

// What an entry of the table holds: part (0 .. 5 b1 .. b6, 6 the load), the
// quantity and its component. `ownLoad` is a body's own inertia and weight
// as they act on its frame (its own need negated); for the load, its need at
// b6's frame_b.
enum Quantity { angularAcceleration, originAcceleration, ownLoad, carried, angularVelocity };
struct ArmEntry {
  int cell;  // W
  int part;
  Quantity quantity;
  int component;  // 0 .. 2, and 3 .. 5 for the torque of ownLoad and carried
};
// clang-format off
constexpr ArmEntry armEntries[116] = {
    // angular accelerations (b2's and b3's first components are unknowns)
    {1325, 1, angularAcceleration, 1}, {1326, 1, angularAcceleration, 2},
    {1534, 2, angularAcceleration, 1}, {1535, 2, angularAcceleration, 2},
    {1737, 3, angularAcceleration, 0}, {1738, 3, angularAcceleration, 1}, {1739, 3, angularAcceleration, 2},
    {1939, 4, angularAcceleration, 0}, {1940, 4, angularAcceleration, 1}, {1941, 4, angularAcceleration, 2},
    {2148, 5, angularAcceleration, 0}, {2149, 5, angularAcceleration, 1}, {2150, 5, angularAcceleration, 2},
    // accelerations of the frame origins, resolved in the world (b2's has no y part)
    {1270, 1, originAcceleration, 0}, {1272, 1, originAcceleration, 2},
    {1478, 2, originAcceleration, 0}, {1479, 2, originAcceleration, 1}, {1480, 2, originAcceleration, 2},
    {1682, 3, originAcceleration, 0}, {1683, 3, originAcceleration, 1}, {1684, 3, originAcceleration, 2},
    {1884, 4, originAcceleration, 0}, {1885, 4, originAcceleration, 1}, {1886, 4, originAcceleration, 2},
    {2093, 5, originAcceleration, 0}, {2094, 5, originAcceleration, 1}, {2095, 5, originAcceleration, 2},
    // the parts' own inertia and weight, force then torque
    {1250, 1, ownLoad, 0}, {1251, 1, ownLoad, 1}, {1252, 1, ownLoad, 2},
    {1253, 1, ownLoad, 3}, {1254, 1, ownLoad, 4}, {1255, 1, ownLoad, 5},
    {1461, 2, ownLoad, 0}, {1462, 2, ownLoad, 1}, {1463, 2, ownLoad, 2},
    {1464, 2, ownLoad, 3}, {1465, 2, ownLoad, 4}, {1466, 2, ownLoad, 5},
    {1665, 3, ownLoad, 0}, {1666, 3, ownLoad, 1}, {1667, 3, ownLoad, 2},
    {1668, 3, ownLoad, 3}, {1669, 3, ownLoad, 4}, {1670, 3, ownLoad, 5},
    {1867, 4, ownLoad, 0}, {1868, 4, ownLoad, 1}, {1869, 4, ownLoad, 2},
    {1870, 4, ownLoad, 3}, {1871, 4, ownLoad, 4}, {1872, 4, ownLoad, 5},
    {2076, 5, ownLoad, 0}, {2077, 5, ownLoad, 1}, {2078, 5, ownLoad, 2},
    {2079, 5, ownLoad, 3}, {2080, 5, ownLoad, 4}, {2081, 5, ownLoad, 5},
    {1989, 6, ownLoad, 0}, {1990, 6, ownLoad, 1}, {1991, 6, ownLoad, 2},
    {1992, 6, ownLoad, 3}, {1993, 6, ownLoad, 4}, {1994, 6, ownLoad, 5},
    // joints 6, 5, 4: the body's angular velocity, the joint's torque, then
    // what the body carries (the next piece adds b6's y parts, W[521] and W[524])
    {516, 5, angularVelocity, 0}, {517, 5, angularVelocity, 1}, {518, 5, angularVelocity, 2},
    {519, 5, carried, 4}, {520, 5, carried, 0}, {522, 5, carried, 2}, {523, 5, carried, 3}, {525, 5, carried, 5},
    {443, 4, angularVelocity, 0}, {444, 4, angularVelocity, 1}, {445, 4, angularVelocity, 2},
    {446, 4, carried, 3}, {447, 4, carried, 0}, {448, 4, carried, 1}, {449, 4, carried, 2},
    {450, 4, carried, 3}, {451, 4, carried, 4}, {452, 4, carried, 5},
    {368, 3, angularVelocity, 0}, {369, 3, angularVelocity, 1}, {370, 3, angularVelocity, 2},
    {371, 3, carried, 4}, {372, 3, carried, 0}, {373, 3, carried, 1}, {374, 3, carried, 2},
    {375, 3, carried, 3}, {376, 3, carried, 4}, {377, 3, carried, 5},
    // joint 3
    {293, 2, angularVelocity, 0}, {294, 2, angularVelocity, 1}, {295, 2, angularVelocity, 2},
    {297, 2, carried, 0}, {298, 2, carried, 1}, {299, 2, carried, 2}, {301, 2, carried, 4}, {302, 2, carried, 5},
    // joints 2 and 1
    {206, 0, carried, 4}, {210, 1, carried, 3}, {214, 1, carried, 4}, {215, 1, carried, 5},
    {965, 1, carried, 0}, {1214, 1, carried, 1}, {1215, 1, carried, 2},
    {1012, 0, carried, 0}, {1014, 0, carried, 1}, {1016, 0, carried, 2},
    {1426, 1, angularVelocity, 0}, {1427, 1, angularVelocity, 1}, {1428, 1, angularVelocity, 2},
    {1632, 0, carried, 3}, {1633, 0, carried, 5}, {1834, 2, carried, 3}, {1835, 2, angularAcceleration, 0},
};
// clang-format on

// The arm's motion of the last pass, from which the table is stored.
ArmMotion lastMotion;

// Where an entry's value lies in lastMotion, and whether it is negated:
// found at compile time, so that the copy after each pass is a plain read.
struct ArmSource {
  int cell;
  const double *value;
  bool negated;
};
constexpr ArmSource armSourceOf(const ArmEntry &e) {
  const bool torque = e.component >= 3;
  double (PartMotion::*field)[3] = &PartMotion::w;
  switch (e.quantity) {
    case angularAcceleration: field = &PartMotion::z; break;
    case originAcceleration: field = &PartMotion::originWorld; break;
    case ownLoad: field = torque ? &PartMotion::ownTorque : &PartMotion::ownForce; break;
    case carried: field = torque ? &PartMotion::carriedTorque : &PartMotion::carriedForce; break;
    case angularVelocity: field = &PartMotion::w; break;
  }
  return {e.cell, &(lastMotion.part[e.part].*field)[e.component % 3], e.quantity == ownLoad && e.part != 6};
}
struct ArmSources {
  ArmSource entry[116];
};
constexpr ArmSources armSourcesOf() {
  ArmSources s{};
  for (int i = 0; i < 116; ++i) s.entry[i] = armSourceOf(armEntries[i]);
  return s;
}
constexpr ArmSources armSources = armSourcesOf();

// Unrolled, each entry becomes a copy between two fixed places.
void storeArmEntries(double *W) {
#pragma GCC unroll 116
  for (const ArmSource &s : armSources.entry) W[s.cell] = s.negated ? -*s.value : *s.value;
}

// The arm's frames kept in W, from the last pass's motion: each body's
// rotation (row-major) as far as it is not a plain copy of its parent's or a
// joint's entry, and b2's angular velocity about its own y and z. Joint 2
// turns b2 about x, so b2's first row is b1's; likewise b3's (about x
// again), b4's middle row (about y), b5's first row (about x) and the load's
// middle row (joint 6 turns about y): level 3 copies those. The load is
// fixed to b6 and carries b6's orientation.
struct FrameEntry {
  int cell;  // W
  int part;
  bool angularVelocity;  // else an entry of the rotation (row-major)
  int index;
};
constexpr FrameEntry frameEntries[] = {
    // b2: the rows that joint 2 turns, and the angular velocity about its own y and z
    {1205, 1, false, 3}, {1207, 1, false, 5}, {1208, 1, false, 6}, {1210, 1, false, 8},
    {1212, 1, true, 1}, {1213, 1, true, 2},
    // b3
    {1417, 2, false, 3}, {1418, 2, false, 4}, {1419, 2, false, 5}, {1420, 2, false, 6}, {1421, 2, false, 7},
    {1422, 2, false, 8},
    // b4
    {1620, 3, false, 0}, {1621, 3, false, 1}, {1622, 3, false, 2}, {1626, 3, false, 6}, {1627, 3, false, 7},
    {1628, 3, false, 8},
    // b5
    {1825, 4, false, 3}, {1826, 4, false, 4}, {1827, 4, false, 5}, {1828, 4, false, 6}, {1829, 4, false, 7},
    {1830, 4, false, 8},
    // the load (b6's frame_b)
    {2033, 6, false, 0}, {2034, 6, false, 1}, {2035, 6, false, 2}, {2039, 6, false, 6}, {2040, 6, false, 7},
    {2041, 6, false, 8},
};

// ---- the system ------------------------------------------------------------------

struct Run {
  double *X, *DP, *F, *W, *Z;
  const int *IUSER;
};
Run &runOf(MixedSystemRun &run) { return *static_cast<Run *>(run.model); }

FrictionBranch branchOf(const CoupledAxis &c, const double *W) {
  const BearingFriction &f = bearingFrictions[c.friction];
  return {W[f.locked] != 0, W[f.startForward] != 0, W[f.startBackward] != 0, discreteStored[f.preMode]};
}

double jointSpeedOf(const CoupledAxis &c, const double *X) { return X[bearingFrictions[c.friction].speedState]; }

double frictionOf(const CoupledAxis &c, const FrictionBranch &branch, const Run &r) {
  return frictionCharacteristic(branch, jointSpeedOf(c, r.X), &r.W[bearingFrictions[c.friction].tauPos], c.forwardCall,
                                c.backwardCall);
}

// Also gives the friction torque of each axis, which the explicit part reuses:
// the speeds and tables it follows from do not change in the pass.
void linearPart(const Run &r, const FrictionBranch branch[3], const double *M, const double *h, double friction[3]) {
  double *W = r.W;
  double offset[3], freeFactor[3];
  for (int a = 0; a < 3; ++a) {
    offset[a] = accelerationOffset(branch[a], W[bearingFrictions[coupledAxes[a].friction].tau0Max]);
    freeFactor[a] = branch[a].locked ? 0.0 : 1.0;
  }
  for (int a : {axis6, axis5, axis4}) friction[a] = frictionOf(coupledAxes[a], branch[a], r);
  resetTemporaries();

  // What drives each coordinate besides the unknowns: the elastic stages of
  // axes 1 to 3 on joints 1 to 3; the motor and friction torques of axes 4 to 6.
  double drive[n] = {0, 0, 0, 0, 0, 0};
  double jointDrive[3];
  for (int j = 0; j < 3; ++j)
    jointDrive[j] = W[elasticBlocks[j] + elasticRatioOffset] * W[elasticBlocks[j] + elasticTorqueOffset];
  drive[0] = jointDrive[0];
  drive[1] = jointDrive[1] - jointDrive[2];
  drive[2] = jointDrive[2];
  for (int a = 0; a < 3; ++a) {
    const CoupledAxis &c = coupledAxes[a];
    drive[c.coordinate] = -(friction[a] + W[c.block + gearRatioOffset] * W[c.block + motorTorqueOffset]);
  }

  // Every element of A and b is set here.
  factorStatus = 0;  // the matrix follows the arm's position: factorise anew
  for (int row = 0; row < n; ++row) {
    const int g = rowCoordinate[row];
    double rhs = drive[g] - h[g];
    for (int a = 0; a < 3; ++a) {
      const CoupledAxis &c = coupledAxes[a];
      double term = M[g * n + c.coordinate];
      // The motors of axes 4 to 6 turn with their joints: their inertia, seen
      // through the gear, adds to the joint's diagonal term.
      if (g == c.coordinate) {
        const double ratio = W[c.block + gearRatioOffset];
        term += ratio * ratio * W[c.block + motorInertiaOffset];
      }
      A[row + n * saColumn[a]] = term * freeFactor[a] + (g == c.coordinate ? 1.0 - freeFactor[a] : 0.0);
      rhs -= term * freeFactor[a] * offset[a];
    }
    for (int k = 0; k < 3; ++k) A[row + n * accelerationColumn[k]] = M[g * n + k];
    b[row] = rhs;
  }

  for (int i = 0; i < n; ++i) x[i] = preValues[i];
  solveMixedLinearPart({n, A, b, realWork, integerWork, &factorStatus, unknownNames}, x,
                       r.IUSER[iuserMessageFlags]);
  for (int i = 0; i < n; ++i) (unknownInF[i] ? r.F : W)[unknownCells[i]] = x[i];
}

void realPart(MixedSystemRun &run) {
  Run &r = runOf(run);
  double *W = r.W, *F = r.F;
  ArmFrames frames;
  armFrames(W, armStateOf(r.X), frames);
  double *M = &equationTemporaries[massMatrixTemporaries];
  double *h = &equationTemporaries[biasTemporaries];
  armCoefficients(W, frames, M, h);
  FrictionBranch branch[3];
  for (int a = 0; a < 3; ++a) branch[a] = branchOf(coupledAxes[a], W);
  double friction[3];
  linearPart(r, branch, M, h, friction);

  // Joint accelerations of axes 4 to 6 from their sa.
  for (int a = 0; a < 3; ++a) {
    const CoupledAxis &c = coupledAxes[a];
    const BearingFriction &f = bearingFrictions[c.friction];
    F[c.acceleration] = branch[a].locked ? 0 : W[f.sa] + accelerationOffset(branch[a], W[f.tau0Max]);
  }
  for (int a : {axis5, axis4, axis6}) {
    const CoupledAxis &c = coupledAxes[a];
    W[c.block + frictionTorqueOffset] = branch[a].locked ? W[bearingFrictions[c.friction].sa] : friction[a];
  }

  // The arm's side of joints 4 to 6, and the gear and motor behind each.
  const double generalised[n] = {F[1], F[11], W[1533], F[6], F[8], F[10]};
  for (const CoupledAxis &c : coupledAxes) {
    double armTorque = h[c.coordinate];
    for (int k = 0; k < n; ++k) armTorque += M[c.coordinate * n + k] * generalised[k];
    const int B = c.block;
    W[B + flangeTorqueOffset] = -armTorque - W[B + frictionTorqueOffset];
    W[B + motorAccelerationOffset] = W[B + gearRatioOffset] * F[c.acceleration];
    W[B + motorSideTorqueOffset] =
        -(W[B + motorInertiaOffset] * W[B + motorAccelerationOffset] + W[B + motorTorqueOffset]);
  }

  double qdd[n];
  jointAccelerations(generalised, qdd);
  armInverseDynamics(W, frames, qdd, true, lastMotion);
  storeArmEntries(W);
}

// startForward, startBackward and locked of axes 6, 5 and 4; each relation
// only as far as the logic reaches it.
void axisBooleans(MixedSystemRun &run, int a) {
  Run &r = runOf(run);
  double *W = r.W;
  const CoupledAxis &c = coupledAxes[a];
  const BearingFriction &f = bearingFrictions[c.friction];
  const int k = f.relationBase;
  const double pm = discreteStored[f.preMode];
  const bool preForward = discreteStored[f.preStartForward] != 0;
  const bool preBackward = discreteStored[f.preStartBackward] != 0;
  const double wSmall = r.DP[f.wSmall];
  auto R = [&](int relation, double lhs, double rhs) { return frictionRelation(relation, lhs, rhs, r.Z, r.IUSER); };

  settleFrictionBoolean(run, &W[f.startForward], c.startForward, [&] {
    const double sa = W[f.sa], w = jointSpeedOf(c, r.X);
    return (pm == 0 && (R(k, sa, W[f.tau0Max]) || (preForward && R(k + 1, sa, W[f.tau0])))) ||
           (pm == -1 && R(k + 2, w, wSmall)) || (initialFlag == 1 && R(k + 3, w, 0));
  });
  settleFrictionBoolean(run, &W[f.startBackward], c.startBackward, [&] {
    const double sa = W[f.sa], w = jointSpeedOf(c, r.X);
    return (pm == 0 && (R(k + 4, sa, -W[f.tau0Max]) || (preBackward && R(k + 5, sa, -W[f.tau0])))) ||
           (pm == 1 && R(k + 6, w, -wSmall)) || (initialFlag == 1 && R(k + 7, w, 0));
  });
  settleFrictionBoolean(run, &W[f.locked], c.locked,
                        [&] { return !(pm == 1 || W[f.startForward] != 0 || pm == -1 || W[f.startBackward] != 0); });
}

void booleanPart(MixedSystemRun &run) {
  for (int a : {axis6, axis5, axis4}) axisBooleans(run, a);
}

// ---- the scheme's saved values --------------------------------------------------

constexpr int movedCount = n + 3 + 12 + 116;
double savedReals[movedCount];
const int coupledRelations[24] = {1,  2,  3,  4,  5,  6,  7,  8,  25, 26, 27, 28,
                                  29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
double savedRelations[24];
const MixedSystem coupledSystem = {&realPart, &booleanPart,     movedCount,    savedReals,
                                   24,        coupledRelations, savedRelations};

// The moved reals in the order they are computed: the unknowns, the joint
// accelerations, per axis the friction, flange, motor-acceleration and
// motor-side torques, then the arm's table.
void collectMoved(const Run &r, double *moved[movedCount]) {
  int i = 0;
  for (int u = 0; u < n; ++u) moved[i++] = &(unknownInF[u] ? r.F : r.W)[unknownCells[u]];
  for (const CoupledAxis &c : coupledAxes) moved[i++] = &r.F[c.acceleration];
  for (int a : {axis5, axis4, axis6}) moved[i++] = &r.W[coupledAxes[a].block + frictionTorqueOffset];
  for (const CoupledAxis &c : coupledAxes) {
    moved[i++] = &r.W[c.block + flangeTorqueOffset];
    moved[i++] = &r.W[c.block + motorAccelerationOffset];
    moved[i++] = &r.W[c.block + motorSideTorqueOffset];
  }
  for (const ArmEntry &e : armEntries) moved[i++] = &r.W[e.cell];
}

// The moved cells follow from the addresses of F and W alone: found again
// only when those change.
double *const *movedCells(const Run &r) {
  static double *moved[movedCount];
  static const double *forF = nullptr, *forW = nullptr;
  if (r.F != forF || r.W != forW) {
    collectMoved(r, moved);
    forF = r.F, forW = r.W;
  }
  return moved;
}

// After the system: the rest of the arm's derivatives, the deflections of
// the elastic stages, and axis 1's bearing speed and motor torque for its
// friction system.
void afterCoupledSystem(double *X, double *F, double *W) {
#pragma GCC unroll 32
  for (const FrameEntry &e : frameEntries) {
    const PartMotion &p = lastMotion.part[e.part];
    W[e.cell] = e.angularVelocity ? p.w[e.index] : p.T[e.index];
  }
  W[521] = W[1990] - W[2077];
  W[524] = W[1993] - W[2080];
  F[0] = X[1];
  F[2] = X[11];
  F[3] = X[4];
  F[4] = W[1533] - F[11];                      // joint 3 turns with b3 relative to b2
  for (int s : {12, 17, 22}) F[s] = X[s + 1];  // deflection of axes 1 to 3: its relative speed
  W[2600] = W[2603] * F[1];
  W[2599] = W[2603] * X[1];
  W[2666] = -W[2662] * X[14];
  W[2637] = W[2599] - X[13];
}

}  // namespace

const ArmMotion &lastArmMotion() { return lastMotion; }

void dynamicsEquations(DSBLOCK_PARAMS) {
  if (*QiErr == 0) {
    bool goOn = true;
    if (sectionGuard) {
      Run r{X, DP, F, W, Z, IUSER};
      goOn = runMixedSystem(coupledSystem, MixedVariant::dynamic, &r, movedCells(r), IUSER, QiErr) != 0;
      if (goOn) afterCoupledSystem(X, F, W);
    }
    if (goOn) axis1FrictionSystem(DSBLOCK_ARGS);
  }
  if (modelStatus != 0) *QiErr = modelStatus;
}

}  // namespace robot
