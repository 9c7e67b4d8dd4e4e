// Whether each clutch slides, sticks or is open: one mixed system of a dense
// linear part of four unknowns and nine booleans defined by 24 relations,
// solved by the runtime's fixed-point scheme.
#include "clutches_model.h"
#include "mixed_system.h"

namespace clutches {
namespace {

struct Vectors {
  double *X, *DP, *F, *W, *Z;
  const int *IUSER;
};

Vectors &vectorsOf(MixedSystemRun &run) { return *static_cast<Vectors *>(run.model); }

// ---- linear part storage ------------------------------------------------

constexpr int n = 4;
double A[n * n];  // column-major, element (i, j) at i + 4 j
double b[n];
double x[n];
int factorStatus = 0;
double realWork[n * n + 6 * n + 1];
int integerWork[2 * n + 1];
int seenParameterCounter = 0;
int seenEventCounter = 0;
const char *const unknownNames[n] = {"coupledClutches.J1.der(w)", "coupledClutches.clutch3.sa",
                                     "coupledClutches.clutch2.sa", "coupledClutches.clutch1.sa"};

// ---- the scheme's saved values --------------------------------------------

constexpr int movedCount = 13;
double savedReals[movedCount];
const int modeRelations[24] = {4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                               16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
double savedRelations[24];

struct Friction {
  bool open, locked;
  double torque;  // sliding torque, 0 when locked or open
  double offset;  // relative acceleration minus sa, 0 when locked or open
};

// The friction terms of clutch c from its booleans as they stand.
Friction friction(const Vectors &v, int c) {
  const ClutchLayout &l = clutchLayouts[c];
  const double *W = v.W;
  Friction f;
  f.open = W[l.open] != 0;
  f.locked = W[l.locked] != 0;
  double direction;
  if (W[l.startForward] != 0) direction = 1;
  else if (W[l.startBackward] != 0) direction = -1;
  else direction = discreteStored[l.preMode] == 1 ? 1 : -1;
  if (f.locked || f.open) {
    f.torque = f.offset = 0;
  } else {
    f.torque = v.DP[l.geometry] * W[l.fn] * direction * v.DP[l.mu];
    f.offset = -direction * W[l.tau0Max];
  }
  return f;
}

void linearPart(const Vectors &v, const Friction &c1, const Friction &c2, const Friction &c3) {
  double *W = v.W;
  const double J1 = v.DP[3], J2 = v.DP[17], J3 = v.DP[24], J4 = v.DP[31];
  const int parameterCounter = v.IUSER[iuserParameterCounter];
  const bool systemChanged = seenParameterCounter != parameterCounter;
  for (double &e : b) e = 0;
  if (initialFlag || systemChanged || eventFlag || eventCounter != seenEventCounter) factorStatus = 0;
  if (factorStatus == 0) {
    seenEventCounter = eventCounter;
    for (double &e : A) e = 0;
    const double lk1 = c1.locked, lk2 = c2.locked, lk3 = c3.locked;
    const double nl1 = 1 - lk1, nl2 = 1 - lk2, nl3 = 1 - lk3;
    equationTemporaries[5] = lk1;
    equationTemporaries[6] = lk3;
    equationTemporaries[7] = nl2;
    equationTemporaries[8] = nl1;
    equationTemporaries[9] = lk2;
    const double rows[n][n] = {
        {J1, 0, 0, -lk1},
        {J4, J4 * nl3 + lk3, J4 * nl2, J4 * nl1},
        {J3, -lk3, J3 * nl2 + lk2, J3 * nl1},
        {J2, 0, -lk2, J2 * nl1 + lk1},
    };
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) A[i + n * j] = rows[i][j];
  }
  const double T1 = c1.torque, T2 = c2.torque, T3 = c3.torque;
  const double O1 = c1.offset, O2 = c2.offset, O3 = c3.offset;
  b[0] = W[0] + T1;
  b[1] = -(J4 * O1 + J4 * O2 + J4 * O3 + T3);
  b[2] = -((J3 * O1 + J3 * O2) - T3 + T2);
  b[3] = T2 - (J2 * O1 + T1);

  for (int i = 0; i < n; ++i) x[i] = preValues[i];
  seenParameterCounter = parameterCounter;
  solveMixedLinearPart({n, A, b, realWork, integerWork, &factorStatus, unknownNames}, x,
                       v.IUSER[iuserMessageFlags]);
  v.F[1] = x[0];
  W[58] = x[1];
  W[35] = x[2];
  W[9] = x[3];
}

// Relative acceleration: none when stuck, sa when open, sa plus the
// sliding offset otherwise.
double relativeAcceleration(const Friction &f, double sa) {
  if (f.locked) return 0;
  if (f.open) return sa;
  return sa + f.offset;
}

void realPart(MixedSystemRun &run) {
  Vectors &v = vectorsOf(run);
  double *W = v.W, *F = v.F;
  const Friction c1 = friction(v, 0), c2 = friction(v, 1), c3 = friction(v, 2);
  equationTemporaries[0] = c1.torque;
  equationTemporaries[1] = c2.offset;
  equationTemporaries[2] = c1.offset;
  equationTemporaries[3] = c3.torque;
  equationTemporaries[4] = c2.torque;
  linearPart(v, c1, c2, c3);
  W[3] = c1.locked ? W[9] : c1.torque;
  F[7] = relativeAcceleration(c3, W[58]);
  F[5] = relativeAcceleration(c2, W[35]);
  F[3] = relativeAcceleration(c1, W[9]);
  W[28] = F[3] + F[1];
  W[51] = F[5] + W[28];
  W[75] = F[7] + W[51];
  W[52] = c3.locked ? W[58] : c3.torque;
  W[29] = c2.locked ? W[35] : c2.torque;
}

// startForward, startBackward and locked of one clutch; each term only as
// far as the logic needs it, so an unreached relation keeps its slot.
void clutchBooleans(MixedSystemRun &run, int c) {
  Vectors &v = vectorsOf(run);
  const ClutchLayout &l = clutchLayouts[c];
  double *W = v.W;
  const int k = l.relationBase;
  const double sa = W[l.sa], wRel = v.X[l.wRel], tau0 = W[l.tau0], tau0Max = W[l.tau0Max];
  const double wSmall = v.DP[l.wSmall];
  const double preMode = discreteStored[l.preMode];
  const bool preForward = discreteStored[l.preStartForward] != 0;
  const bool preBackward = discreteStored[l.preStartBackward] != 0;
  auto R = [&](int relation, double left, double right) {
    return clutchRelation(relation, left, right, v.Z, v.IUSER) != 0;
  };

  const bool forward = (preMode == 0 && (R(k, sa, tau0Max) || (preForward && R(k + 1, sa, tau0)))) ||
                       (preMode == -1 && R(k + 2, wRel, wSmall)) || (initialFlag == 1 && R(k + 3, wRel, 0));
  storeMixedBoolean(run, &W[l.startForward], l.startForwardName, forward);
  const bool backward = (preMode == 0 && (R(k + 4, sa, -tau0Max) || (preBackward && R(k + 5, sa, -tau0)))) ||
                        (preMode == 1 && R(k + 6, wRel, -wSmall)) || (initialFlag == 1 && R(k + 7, wRel, 0));
  storeMixedBoolean(run, &W[l.startBackward], l.startBackwardName, backward);
  const bool locked = W[l.open] == 0 && preMode != 1 && W[l.startForward] == 0 && preMode != -1 &&
                      W[l.startBackward] == 0;
  storeMixedBoolean(run, &W[l.locked], l.lockedName, locked);
}

void booleanPart(MixedSystemRun &run) {
  for (int c = 0; c < 3; ++c) clutchBooleans(run, c);
}

const MixedSystem modeSystem = {&realPart,  &booleanPart,  movedCount,    savedReals,
                                 24,         modeRelations, savedRelations};

}  // namespace

void modeSystemPiece(DSBLOCK_PARAMS) {
  if (*QiErr == 0) {
    bool goOn = true;
    if (sectionGuard) {
      Vectors v{X, DP, F, W, Z, IUSER};
      double *const moved[movedCount] = {&W[9],  &F[1],  &F[3],  &W[3],  &W[28], &F[5], &W[35],
                                         &W[29], &W[51], &W[58], &W[52], &W[75], &F[7]};
      goOn = runMixedSystem(modeSystem, MixedVariant::dynamic, &v, moved, IUSER, QiErr) != 0;
    }
    if (goOn) lastPiece(DSBLOCK_ARGS);
  }
  if (modelStatus != 0) *QiErr = modelStatus;
}

}  // namespace clutches
