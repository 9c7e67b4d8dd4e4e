// The drives half of the robot's bound parameters: the path planner's inputs
// and limits, the parameter copies of the six axis drives, their motor
// quotients, temperature-scaled resistances and bearing-friction torques at
// zero speed.
#include <cmath>
#include <cstdio>
#include <iterator>

#include "matrixop.h"
#include "messages.h"
#include "bound_parameters.h"
#include "robot_chain.h"

namespace robot {
namespace {

// Path planner entries (W).
constexpr int startAngles = 2509;    // 6 start angles, then 6 end angles, in radians
constexpr int qdMax = 2521, qddMax = 2527, deltaQ = 2533;
constexpr int aux1 = 2545, aux2 = 2551;
constexpr int maxAux1 = 2541, maxAux2 = 2542, sdMax = 2543, sddMax = 2544;
constexpr int endTime = 2508;

// The degree factor as the model writes it, not the double nearest to pi/180.
constexpr double degree = 0.0174532925199433;

// One axis drive. Its statements are data, in the order of the model: copies
// into the axis's W block (W+k) from its DP block (DP+q), from the three
// leading parameters or from earlier entries of the block, a sum that fills
// the friction table, and the two motor quotients.
enum class Source { leading, parameter, auxiliary, tableSum, firstQuotient, secondQuotient };
struct Statement {
  Source source;
  int target, from;  // offsets; the sum adds W+from and W+(from+1)
};

constexpr Statement elasticAxisStatements[] = {
    {Source::leading, 0, 0}, {Source::leading, 1, 1}, {Source::leading, 2, 2},
    {Source::parameter, 4, 4}, {Source::parameter, 5, 46}, {Source::parameter, 6, 47},
    {Source::parameter, 7, 5}, {Source::parameter, 8, 6}, {Source::parameter, 9, 7},
    {Source::auxiliary, 18, 4}, {Source::auxiliary, 19, 5}, {Source::auxiliary, 20, 6},
    {Source::auxiliary, 30, 7}, {Source::tableSum, 32, 7},
    {Source::parameter, 54, 3}, {Source::parameter, 55, 0}, {Source::parameter, 56, 1},
    {Source::parameter, 57, 2}, {Source::auxiliary, 77, 55},
    {Source::firstQuotient, 84, 0},
    {Source::parameter, 87, 15}, {Source::parameter, 92, 18},
    {Source::secondQuotient, 97, 0},
    {Source::parameter, 107, 21}, {Source::parameter, 112, 24}, {Source::parameter, 118, 27},
    {Source::parameter, 123, 30}, {Source::parameter, 129, 33}, {Source::parameter, 136, 36},
    {Source::auxiliary, 149, 54}, {Source::auxiliary, 151, 0}, {Source::auxiliary, 152, 1},
    {Source::auxiliary, 153, 2}, {Source::parameter, 154, 4}, {Source::auxiliary, 155, 154},
    {Source::auxiliary, 157, 152}, {Source::auxiliary, 158, 153}, {Source::auxiliary, 162, 151},
    {Source::auxiliary, 165, 154},
};

constexpr Statement rigidAxisStatements[] = {
    {Source::leading, 0, 0}, {Source::leading, 1, 1}, {Source::leading, 2, 2},
    {Source::parameter, 4, 4}, {Source::parameter, 5, 5}, {Source::parameter, 6, 6},
    {Source::parameter, 7, 7},
    {Source::auxiliary, 13, 4}, {Source::auxiliary, 17, 5}, {Source::tableSum, 19, 5},
    {Source::auxiliary, 20, 7},  // the peak factor of tau0_max
    {Source::parameter, 39, 3}, {Source::parameter, 40, 0}, {Source::parameter, 41, 1},
    {Source::parameter, 42, 2}, {Source::auxiliary, 62, 40},
    {Source::firstQuotient, 69, 0}, {Source::parameter, 72, 13}, {Source::parameter, 77, 16},
    {Source::secondQuotient, 82, 0},
    {Source::parameter, 92, 19}, {Source::parameter, 97, 22}, {Source::parameter, 103, 25},
    {Source::parameter, 108, 28}, {Source::parameter, 114, 31}, {Source::parameter, 121, 34},
    {Source::auxiliary, 135, 39}, {Source::auxiliary, 139, 0}, {Source::auxiliary, 140, 1},
    {Source::auxiliary, 141, 2}, {Source::parameter, 142, 4}, {Source::auxiliary, 143, 142},
    {Source::auxiliary, 145, 140}, {Source::auxiliary, 146, 141}, {Source::auxiliary, 150, 139},
    {Source::auxiliary, 153, 142},
};

struct AxisLayout {
  const Statement *statements;
  int statementCount;
  int motorW, motorD;  // W offsets of fullRobot.axisN.motor.w and .D
  int tauPos;          // 2 x 2 friction table, row-major
  int tau0, tau0Max;
  bool peakInParameters;  // tau0_max's factor: DP+9 (elastic axes) or W+20
  int resistances[8][2];  // (k, q): W+(k+2) := ((W+k - DP+q) * DP+(q+1) + 1) * DP+(q-1)
};

constexpr AxisLayout elasticAxis = {
    elasticAxisStatements, std::size(elasticAxisStatements), 56, 57, 29, 33, 34, true,
    {{87, 15}, {92, 18}, {107, 21}, {112, 24}, {118, 27}, {123, 30}, {129, 33}, {136, 36}},
};
constexpr AxisLayout rigidAxis = {
    rigidAxisStatements, std::size(rigidAxisStatements), 41, 42, 16, 21, 22, false,
    {{72, 13}, {77, 16}, {92, 19}, {97, 22}, {103, 25}, {108, 28}, {114, 31}, {121, 34}},
};

struct Axis {
  int number;
  const AxisLayout *layout;
  int W, DP;    // block starts
  int leading;  // DP of the three leading parameters
};
constexpr Axis axes[] = {
    {1, &elasticAxis, 2585, 270, 27}, {2, &elasticAxis, 2763, 318, 30},
    {3, &elasticAxis, 2941, 366, 33}, {4, &rigidAxis, 3119, 414, 36},
    {5, &rigidAxis, 3285, 458, 39},   {6, &rigidAxis, 3451, 502, 42},
};

void pathInputs(const double *DP, double *W) {
  for (int i = 0; i < 24; ++i) W[2444 + i] = DP[3 + i];
  W[2468] = W[3];
  W[2469] = DP[2];
  for (int i = 0; i < 12; ++i) W[2470 + i] = degree * W[2444 + i];
  for (int i = 0; i < 12; ++i) W[2482 + i] = W[2470 + i];
  for (int i = 0; i < 12; ++i) W[2494 + i] = W[2456 + i];
  W[2506] = W[2468];
  for (int i = 0; i < 24; ++i) W[2509 + i] = W[2482 + i];
  for (int i = 0; i < 6; ++i) W[deltaQ + i] = W[startAngles + 6 + i] - W[startAngles + i];
}

// 250 / (2 D w) and 0.004 D / w; a zero w or D stops at the first.
double motorQuotient(const Axis &axis, const double *w, bool second) {
  const AxisLayout &l = *axis.layout;
  const double D = w[l.motorD], speed = w[l.motorW];
  char numerator[64], denominator[96];
  if (!second) {
    std::snprintf(denominator, sizeof denominator, "2.0*(fullRobot.axis%d.motor.D*fullRobot.axis%d.motor.w)",
                  axis.number, axis.number);
    return guardedQuotient("250", 250, denominator, (2 * D) * speed);
  }
  std::snprintf(numerator, sizeof numerator, "0.004*fullRobot.axis%d.motor.D", axis.number);
  std::snprintf(denominator, sizeof denominator, "fullRobot.axis%d.motor.w", axis.number);
  return guardedQuotient(numerator, 0.004 * D, denominator, speed);
}

void bindAxis(const Axis &axis, const double *DP, double *W) {
  const AxisLayout &l = *axis.layout;
  double *w = &W[axis.W];
  const double *p = &DP[axis.DP];
  for (int i = 0; i < l.statementCount; ++i) {
    const Statement &s = l.statements[i];
    switch (s.source) {
      case Source::leading: w[s.target] = DP[axis.leading + s.from]; break;
      case Source::parameter: w[s.target] = p[s.from]; break;
      case Source::auxiliary: w[s.target] = w[s.from]; break;
      case Source::tableSum: w[s.target] = w[s.from] + w[s.from + 1]; break;
      case Source::firstQuotient: w[s.target] = motorQuotient(axis, w, false); break;
      case Source::secondQuotient: w[s.target] = motorQuotient(axis, w, true); break;
    }
  }
}

// Running maximum of |entry| over six entries, in index order; a NaN entry
// never replaces the running value.
double largestMagnitude(const double *entries) {
  double m = std::fabs(entries[0]);
  for (int i = 1; i < 6; ++i) m = std::fabs(entries[i]) >= m ? std::fabs(entries[i]) : m;
  return m;
}

void pathQuotients(int first, int limits, const char *limitName, double *W) {
  char numerator[64], denominator[64];
  for (int i = 0; i < 6; ++i) {
    std::snprintf(numerator, sizeof numerator, "fullRobot.pathPlanning.path.p_deltaq[%d]", i + 1);
    std::snprintf(denominator, sizeof denominator, "fullRobot.pathPlanning.path.%s[%d]", limitName, i + 1);
    W[first + i] = guardedQuotient(numerator, W[deltaQ + i], denominator, W[limits + i]);
  }
}

constexpr const char *largestAux1Text =
    "max(max(max(max(max(abs(fullRobot.pathPlanning.path.aux1[1]), abs(fullRobot.pathPlanning.path.aux1[2])), "
    "abs(fullRobot.pathPlanning.path.aux1[3])), abs(fullRobot.pathPlanning.path.aux1[4])), "
    "abs(fullRobot.pathPlanning.path.aux1[5])), abs(fullRobot.pathPlanning.path.aux1[6]))";
constexpr const char *largestAux2Text =
    "max(max(max(max(max(abs(fullRobot.pathPlanning.path.aux2[1]), abs(fullRobot.pathPlanning.path.aux2[2])), "
    "abs(fullRobot.pathPlanning.path.aux2[3])), abs(fullRobot.pathPlanning.path.aux2[4])), "
    "abs(fullRobot.pathPlanning.path.aux2[5])), abs(fullRobot.pathPlanning.path.aux2[6]))";

// The speed profile: accelerate with sdd_max, cruise at sd_max when there is
// room for it, decelerate. Without a move every entry is 0.
void pathProfile(double *W) {
  const bool active = !(W[maxAux1] <= 1e-14) && !(W[maxAux2] <= 1e-14);
  if (!active) {
    for (int entry : {sdMax, sddMax, 2558, 2557, 2561, 2562, 2559, 2560, endTime, 2566, 2565, 2567, 2563,
                      2564, 2568})
      W[entry] = 0;
    return;
  }
  W[sdMax] = guardedQuotient("1", 1, largestAux1Text, largestMagnitude(&W[aux1]));
  W[sddMax] = guardedQuotient("1", 1, largestAux2Text, largestMagnitude(&W[aux2]));
  const double sd = W[sdMax], sdd = W[sddMax];
  W[2558] = guardedQuotient("fullRobot.pathPlanning.path.sd_max", sd, "fullRobot.pathPlanning.path.sdd_max", sdd);
  const double q = guardedQuotient("1", 1, "fullRobot.pathPlanning.path.sdd_max", sdd);
  if (!(q >= 0)) modelDomainError("1/fullRobot.pathPlanning.path.sdd_max", q, "sqrt");
  W[2557] = std::sqrt(q);
  W[2561] = W[2557] <= W[2558] ? 1 : 0;  // 1: no phase of constant speed
  const bool cruise = W[2561] == 0;
  W[2562] = W[2557];
  W[2559] = cruise ? guardedQuotient("1", 1, "fullRobot.pathPlanning.path.sd_max", sd) : W[2557];
  W[2560] = cruise ? W[2559] + W[2558] : W[2557] + W[2557];
  W[endTime] = W[2560];
  const double t = cruise ? W[2558] : W[2557];
  W[2566] = 0.5 * sdd * t * t;
  W[2565] = sdd * W[2557];
  const double rest = W[2560] - W[2557];
  W[2567] = W[2566] + (cruise ? (W[2559] - W[2558]) * sd : rest * W[2565] - 0.5 * sdd * rest * rest);
  W[2563] = W[2558];
  W[2564] = W[2559];
  const double braking = W[2560] - W[2559];
  W[2568] = braking * sd + W[2567] - 0.5 * sdd * braking * braking;
}

void pathLimits(double *W) {
  pathQuotients(aux1, qdMax, "p_qd_max", W);
  W[maxAux1] = largestMagnitude(&W[aux1]);
  pathQuotients(aux2, qddMax, "p_qdd_max", W);
  W[maxAux2] = largestMagnitude(&W[aux2]);
  pathProfile(W);
}

void resistances(const Axis &axis, const double *DP, double *W) {
  const double *p = &DP[axis.DP];
  double *w = &W[axis.W];
  for (const auto &[k, q] : axis.layout->resistances) w[k + 2] = ((w[k] - p[q]) * p[q + 1] + 1) * p[q - 1];
}

char callText[96];

// The bearing friction's torque at zero speed, from its table tau_pos.
void frictionAtRest(const Axis &axis, const double *DP, double *W) {
  const AxisLayout &l = *axis.layout;
  double *w = &W[axis.W];
  std::snprintf(callText, sizeof callText,
                "Modelica.Math.tempInterpol1(0, fullRobot.axis%d.gear.bearingFriction.tau_pos, 2)", axis.number);
  enterCallSite(callText);
  w[l.tau0] = Modelica::Math::tempInterpol1(0, RealArrayWrap(&w[l.tauPos], 2, 2, 2), 2);
  resetTemporaries();
  const double peak = l.peakInParameters ? DP[axis.DP + 9] : w[20];
  w[l.tau0Max] = peak * w[l.tau0];
}

void bindDrives(const double *DP, double *W) {
  pathInputs(DP, W);
  for (const Axis &axis : axes) bindAxis(axis, DP, W);
  pathLimits(W);
  for (int i = 5; i >= 0; --i) {
    resistances(axes[i], DP, W);
    frictionAtRest(axes[i], DP, W);
  }
}

}  // namespace

// The second half of the bound-parameter section, under the guard that the
// mechanics piece set; it ends with the gravity copies and the materials.
void boundParametersDrives(DSBLOCK_PARAMS) {
  if (*QiErr == 0) {
    if (sectionGuard) {
      bindDrives(DP, W);
      bindGravityAndMaterials(DP, W);
    }
    discreteStartEquations(DSBLOCK_ARGS);
  }
  if (modelStatus != 0) *QiErr = modelStatus;
}

}  // namespace robot
