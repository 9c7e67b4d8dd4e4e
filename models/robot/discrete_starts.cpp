// The end of the parameter work and the start of the initial equations: the
// pre-value bookkeeping, the discrete starts that the initial friction
// systems read as pre values, the drives' steady state and the arm's start
// state taken from the path planner.
#include <cmath>

#include "path_profile.h"
#include "robot_chain.h"

namespace robot {
namespace {

bool initialisation() { return initialFlag == 1; }
bool initialEquations(const int *IUSER) { return initialFlag == 1 && IUSER[iuserSkipInitialEquations] == 0; }

// Row `row` (0-based) of a body's start matrix T (row-major at W[T]) times
// the three entries from W[v].
double rowTimes(const double *W, int T, int row, int v) {
  const double *r = &W[T + 3 * row];
  return r[0] * W[v] + r[1] * W[v + 1] + r[2] * W[v + 2];
}

// Start matrices of the bodies (first entry of T in W).
constexpr int T_b1 = 1078, T_b2 = 1310, T_b3 = 1518, T_b4 = 1722, T_b5 = 1924, T_b6 = 2133, T_load = 2344;

// Start vectors turned into the body frames: target, body matrix, source.
struct RotatedStart {
  int target, T, source;
};
constexpr RotatedStart rotatedStarts[] = {
    {1423, T_b3, 1489}, {1533, T_b3, 1493}, {1629, T_b4, 1693}, {1737, T_b4, 1697}, {1831, T_b5, 1895},
    {1939, T_b5, 1899}, {2042, T_load, 2315}, {2148, T_b6, 2108},
};

// The drive states that start from parameters: X index, DP index.
constexpr int parameterStates[6][2] = {{16, 310}, {21, 358}, {26, 406}, {29, 452}, {32, 496}, {35, 540}};

// Steady state of the drives at the start: the entries that start at 0.
// Axes 1 to 3: six W offsets of the axis block, four derivatives and the
// elastic stage's relative-speed state; axes 4 to 6: four offsets and two
// derivatives.
constexpr int elasticAxisBlocks[3] = {2585, 2763, 2941};
constexpr int elasticAxisOffsets[6] = {24, 26, 62, 82, 95, 113};
constexpr int elasticAxisFirstDerivative[3] = {12, 17, 22};
constexpr int elasticAxisRelativeSpeed[3] = {13, 18, 23};
constexpr int rigidAxisBlocks[3] = {3119, 3285, 3451};
constexpr int rigidAxisOffsets[4] = {47, 67, 80, 98};
constexpr int rigidAxisFirstDerivative[3] = {27, 30, 33};

void steadyDrives(double *X, double *F, double *W) {
  for (int a = 0; a < 3; ++a) {
    for (int k : elasticAxisOffsets) W[elasticAxisBlocks[a] + k] = 0;
    for (int i = 0; i < 4; ++i) F[elasticAxisFirstDerivative[a] + i] = 0;
    X[elasticAxisRelativeSpeed[a]] = 0;
  }
  for (int a = 0; a < 3; ++a) {
    for (int k : rigidAxisOffsets) W[rigidAxisBlocks[a] + k] = 0;
    F[rigidAxisFirstDerivative[a]] = F[rigidAxisFirstDerivative[a] + 1] = 0;
  }
}

constexpr int pathSpeedCell = 2570, pathPositionCell = 2569;
constexpr int pathLength = 2532;  // p_deltaq[i] is W[pathLength + i]
constexpr int startAngle = 2508;  // start angle of axis i is W[startAngle + i]

// Axis speeds from the path speed: axis, X state, W reference. Axis 3's
// speed follows later, between the angles of axes 3 and 4.
struct AxisSpeed {
  int axis, state, reference;
};
constexpr AxisSpeed axisSpeeds[] = {{5, 8, 3639}, {4, 6, 3634}, {2, 11, 3624}, {1, 1, 3619}, {6, 10, 3644}};

// Axis angles from the path position, in the order they are stored: axis,
// output, angle state.
struct AxisAngle {
  int axis, output, state;
};
constexpr AxisAngle axisAngles[] = {{2, 1, 2}, {1, 0, 0}, {3, 2, 3}, {4, 3, 5}, {5, 4, 7}, {6, 5, 9}};

void pathStart(double *X, double *Y, double *W, const double *DUSER) {
  const double s = W[pathSpeedCell] = pathSpeed(W, currentTime, DUSER);
  for (const AxisSpeed &a : axisSpeeds) {
    if (a.axis == 2) W[240] = W[a.reference] = s * W[pathLength + a.axis];
    else W[a.reference] = s * W[pathLength + a.axis];
    X[a.state] = W[a.reference];
  }
  const double p = W[pathPositionCell] = pathPosition(W, currentTime, DUSER);
  for (const AxisAngle &a : axisAngles) {
    const int reference = 3618 + 5 * (a.axis - 1);
    W[reference] = p * W[pathLength + a.axis] + W[startAngle + a.axis];
    Y[a.output] = W[reference];
    X[a.state] = W[reference];
    if (a.axis == 3) X[4] = W[3629] = s * W[pathLength + 3];
  }
}

// Axis 2's joint acceleration and its motor-side image, then the first
// kinematic terms of the inner links at the start state.
void firstKinematics(const double *DP, double *X, double *F, double *W) {
  W[78] = DP[363];
  F[11] = W[78];
  W[2778] = W[2781] * F[11];
  W[2816] = W[2778];

  W[235] = std::cos(X[2]);
  F[1] = DP[315];
  W[238] = -std::sin(X[2]);
  W[1325] = W[235] * F[1] + X[11] * W[238] * X[1];
  W[1326] = W[238] * F[1] - X[11] * W[235] * X[1];
  W[1212] = W[235] * X[1];
  W[1213] = W[238] * X[1];

  W[239] = std::cos(X[2]);
  W[133] = std::sin(X[0]);
  W[1208] = W[239] * W[133];
  W[127] = std::cos(X[0]);
  W[1270] = (W[127] * F[1] - W[133] * X[1] * X[1]) * 0.3;
  W[135] = std::cos(X[0]);
}

// initialPreStore entries 0 to 17: per axis 1 to 6 mode, startBackward,
// startForward of its bearing friction.
void storeDiscreteStarts(const double *W) {
  for (int a = 0; a < 6; ++a) {
    const BearingFriction &b = bearingFrictions[a];
    initialPreStore[3 * a] = W[b.mode];
    initialPreStore[3 * a + 1] = W[b.startBackward];
    initialPreStore[3 * a + 2] = W[b.startForward];
  }
}

}  // namespace

void discreteStartEquations(DSBLOCK_PARAMS) {
  if (*QiErr == 0) {
    sectionGuard = initialisation();
    if (sectionGuard) *computedLevel = 0;

    sectionGuard = initialEquations(IUSER);
    if (sectionGuard) {
      *computedLevel = 0;
      W[1211] = rowTimes(W, T_b2, 0, 1281);
      for (const RotatedStart &r : rotatedStarts)
        for (int row = 0; row < 3; ++row) W[r.target + row] = rowTimes(W, r.T, row, r.source);
      for (const auto &s : parameterStates) X[s[0]] = DP[s[1]];
      // Recorded as pre-values below; written again with the start state.
      F[1] = rowTimes(W, T_b1, 1, 1053);
      F[11] = rowTimes(W, T_b2, 0, 1285);
    }

    sectionGuard = initialisation();
    if (sectionGuard) *computedLevel = 0;

    sectionGuard = 1;
    updatePreValues(time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER, LUSER, 0, initialFlag, eventFlag, 0);

    sectionGuard = initialisation();
    if (sectionGuard) {
      *computedLevel = 0;
      storeDiscreteStarts(W);
    }

    sectionGuard = initialisation();
    if (sectionGuard) *computedLevel = 0;

    sectionGuard = initialEquations(IUSER);
    if (sectionGuard) {
      *computedLevel = 0;
      steadyDrives(X, F, W);
      pathStart(X, Y, W, DUSER);
      firstKinematics(DP, X, F, W);
    }

    initialKinematics(DSBLOCK_ARGS);
  }
  if (modelStatus != 0) *QiErr = modelStatus;
}

}  // namespace robot
